/*
 * Supplies the rows that fill the list at startup; ShowHelpText turns each line into a log record
 * of its own.
 */
#include "app/HelpText.h"

namespace {

// An empty string gives a blank row, and two literals with no comma between them join into a
// single row.
constexpr const char* kHelpLines[] = {
    "Version : 1.04",
    "",
    "* 1.04v : 디바이스 선택 추가",
    "* 1.03v : 저장한 로그 다시 보이게 수정",
    "* 1.02v : tab을 space * 4 로 변경",
    "* 1.01v : cmd창 안보이게 수정",
    "",
    "* 폰트크기 변경",
    "* 한글지원(UTF-8, UNICODE)",
    "* logcat연동 : 단 환경설정에 adb.exe의 경로가 설정되어 있어야 한다. pause/resume 가능",
    "* bookmark : Ctrl + F2(or 더블클릭) 키로 토글, F2/F3키로 bookmark간 이동",
    "* bookmark 메모: 북마크 설정시 북마크 메모 추가 가능",
    "* bookmark 만 보기 : 죄측 상단의 체크박스 체크시 북마크된 라인만 보인다.",
    "* column hide : 보기 싫은 컬럼 숨기기",
    "* word filter (find/remove) : or 연산가능, 구분자는 '|'",
    "* tag filter (show/remove) : word filter 와 동일",
    "* log level filter : V/D/I/W/E or 연산가능",
    "* goto line : 라인이동",
    "* copy : 선택라인 클립보드 복사, 다중선택가능, 복사할 컬럼 선택가능, 선택라인 우클릭시 해당 "
    "컬럼만 복사",
    "* 저장된 로그(logcat, DDMS) drag&drop으로 보기 가능",
    "",
    "최신버전은 아래 링크(우클릭 복사)",
    // The project has no web page of its own.
    "",
};

}  // namespace

// The span points into a constant array that lives as long as the program, so a caller may keep
// it.
std::span<const char* const> HelpLines() {
    return kHelpLines;
}
