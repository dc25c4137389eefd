#include "app/application.h"

#include "editor/prompter.h"
#include "link/link_state.h"
#include "model/model.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void InitProcessState()
{
    Model = Configuration{};
    NetParDefault = NETPAR{};
    // The name tables are constants, filled before any code runs.
    BusyStatusText.clear();
    PortNameTable.clear();
    RxByteCount = 0;
    TxByteCount = 0;
    BusyCountdown = 0;
}
