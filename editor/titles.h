// The product's titles.
#pragma once

// Shown in the task bar, as the caption of the About box, of plain message boxes and of the
// error box for exceptions.
inline constexpr const char* kApplicationTitle = "Qelvar KX9-LA&LB参数设置软件V1.2";
// The window caption: the title, two spaces and the build date.
inline constexpr const char* kMainWindowCaption = "Qelvar KX9-LA&LB参数设置软件V1.2  20201022";
