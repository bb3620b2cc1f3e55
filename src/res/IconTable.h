#pragma once

// The Qt resource path of icon `nId`, or null when there is none.
const char* FindIconResource(int nId);
