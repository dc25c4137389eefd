// The engine's own threads for slow work away from the serial exchanges: the credentials'
// fingerprints (PBKDF2) and a records store that takes its time to open. Not Qt's global pool:
// a window paints with that one (its raster engine waits for the pool's threads), so slow work
// there would hold up the window while it runs. Its threads run no regular expression (on
// Windows a thread that ends must not have run one).
#pragma once

class QThreadPool;

QThreadPool& SlowWork();
