/*
 * Maps the one known icon number, 128, to its resource path.
 */
#include "res/IconTable.h"

#include "res/Resource.h"

const char* FindIconResource(int nId) {
    return nId == IDR_MAINFRAME ? ":/res/Pellucor.png" : nullptr;
}
