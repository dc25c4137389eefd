// The station window's words for what the engine says: its stages, results and reasons (one line
// of English, never a value), the refusals of a set-up and the records' errors. One table of
// patterns (station_texts.cpp); a text it does not know is shown as it is. No widget here.
#pragma once

#include <QString>

#include <string_view>

// "写入配置" for "write"; the engine's stages only.
QString StageText(std::string_view stage);
// "完成", "失败", "中断", "跳过" for done, failed, interrupted, skipped.
QString ResultText(std::string_view result);
// What the database's refusal of code (an SQLSTATE, "SQLite N", "login") means, in plain Chinese.
QString RefusalText(std::string_view code);
// The engine's text in plain Chinese.
QString ChineseText(std::string_view english);
// Whether the table knows the text as a whole (a text that is already Chinese passes as known).
bool KnowsText(std::string_view english);
