// Handlers of the PC port bar, the command group and the traffic group, the write, import and
// export commands. Not built yet: each does nothing for now.
#include "editor/main_window.h"

void TMainForm::ComboBoxPortChange() {}
void TMainForm::ComboBoxPortDropDown() {}
void TMainForm::ComboBoxBaudChange() {}
void TMainForm::ComboBoxDataChange() {}
void TMainForm::ComboBoxCheckChange() {}
void TMainForm::ComboBoxStopChange() {}
void TMainForm::ButtonOpenClick() {}

void TMainForm::SendDeviceCommand(const QByteArray&) {}
void TMainForm::ButtonAqImeiClick() {}
void TMainForm::ButtonReadStrongClick() {}
void TMainForm::ButtonReadVerClick() {}
void TMainForm::ButtonReadICCIDClick() {}
void TMainForm::ButtonReadProjnameClick() {}
void TMainForm::ButtonReadPositionClick() {}
void TMainForm::ButtonReadVoltageClick() {}
void TMainForm::ButtonReadConfigClick() {}
void TMainForm::ButtonResetClick() {}
void TMainForm::Timer2Timer() {}
void TMainForm::YbCommDevice1Package(QObject*, int) {}

void TMainForm::ButtonWriteConfigClick() {}
void TMainForm::ComboBoxSetComPortChange() {}
void TMainForm::CheckFrameTimeoutMinimum(int, int) {}
void TMainForm::ButtonExportClick() {}
void TMainForm::ButtonImportClick() {}

void TMainForm::LogTransmit(const QByteArray&) {}
void TMainForm::LogReceive(const QByteArray&) {}
void TMainForm::ButtonClearClick() {}
void TMainForm::ButtonResetCounterClick() {}
void TMainForm::ButtonSendClick() {}
void TMainForm::CheckBoxTxHexClick() {}
void TMainForm::Button2Click() {}
