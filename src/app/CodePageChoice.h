#pragma once
// The code page that files without a UTF-16 mark are read with: the entries of the combo,
// which number each entry stands for, and the reload that a new choice makes.
#include <QString>
#include <cstdint>
#include <map>

class AdbCapture;
class LogEngine;
class QComboBox;

class CodePageChoice {
public:
    CodePageChoice(LogEngine& engine, AdbCapture& capture) : m_engine(engine), m_capture(capture) {}

    // Fills the combo once, chooses UTF-8 in it and gives the engine that code page.
    void FillCodePageCombo(QComboBox& combo);
    int32_t GetSelectedCodePage() const;
    // The user chose an entry: ends a capture, or else reads the file loaded last again.
    void OnCodePageChange();

private:
    void AddCodePageEntry(int32_t nCodePage, const QString& name, int32_t nUserCodePage);

    LogEngine& m_engine;
    AdbCapture& m_capture;
    QComboBox* m_combo = nullptr;
    std::map<QString, int32_t> m_codePageMap;
    QString m_strLocaleEntry;
};
