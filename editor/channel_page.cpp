// Network channel page: layout, capture/show and handlers.
#include "editor/main_window.h"

void TMainForm::BuildChannelPage(QWidget*) {}
void TMainForm::CaptureChannelTab() {}
void TMainForm::ShowChannelTab() {}
void TMainForm::ShowKindPanel() {}
void TMainForm::ApplySocketProtocol() {}
void TMainForm::ApplyAliRegKind() {}
void TMainForm::ShowOnenetPanel() {}
void TMainForm::tbcNetChanging() {}
void TMainForm::tbcNetChange() {}
void TMainForm::rbNetChEnableClick() {}
void TMainForm::rbNetChDisableClick() {}
void TMainForm::ComboBoxNetChTypeChange() {}
void TMainForm::ComboBoxNetChSOCKETProtChange() {}
void TMainForm::ComboBoxNetChALIRegTypeChange() {}
void TMainForm::ComboBoxNetChOneNETProtChange() {}
