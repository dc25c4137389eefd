// Operations over all five pages at once: the capture of every page before a write or an export,
// and the show of every page after a read.
#include "editor/main_window.h"

#include "document/document.h"

std::string TMainForm::BuildWriteConfigCommand()
{
    // Each page captures the record of its selected tab; the others were captured when left.
    CaptureBasicPage();
    CapturePortTab();
    CaptureChannelTab();
    CaptureFlowTab();
    CaptureTaskTab();
    return ComposeWriteConfigCommand();
}

void TMainForm::RefreshPages()
{
    // Each page shows the record of its selected tab; nothing is captured first.
    ShowBasicPage();
    ShowPortTab();
    ShowChannelTab();
    ShowFlowTab();
    ShowTaskTab();
}
