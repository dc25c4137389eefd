// The product's titles.
#pragma once

#include <QCoreApplication>
#include <QString>

// Shown in the task bar, as the caption of the About box, of plain message boxes and of the
// error box for exceptions.
inline constexpr const char* kApplicationTitle = QT_TRANSLATE_NOOP("Titles", "Qelvar KX9-LA&LB参数设置软件V1.2");
// The window caption: the title, two spaces and the build date.
inline constexpr const char* kMainWindowCaption =
    QT_TRANSLATE_NOOP("Titles", "Qelvar KX9-LA&LB参数设置软件V1.2  20201022");

// Both in the window's language.
inline QString ApplicationTitle() { return QCoreApplication::translate("Titles", kApplicationTitle); }
inline QString MainWindowCaption() { return QCoreApplication::translate("Titles", kMainWindowCaption); }
