// HTTP kind panel of the network channel page: requests to a web address.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "model/model.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// The panel's controls in field table order.
BoundRows<HTTP> HttpRows(const TMainForm& f)
{
    return {
        Row(&HTTP::Com, f.ComboBoxNetChHTTPCom),
        Row(&HTTP::Method, f.ComboBoxNetChHTTPMethod).SelectingEntry().Hint(TMainForm::tr("提交请求方法")),
        Row(&HTTP::Url, f.EditNetChHTTPUrl).Wide(),
        Row(&HTTP::Timeout, f.EditNetChHTTPTimeout),
        Row(&HTTP::RqType, f.ComboBoxNetChHTTPRqType),
        Row(&HTTP::Type, f.ComboBoxNetChHTTPType),
        Row(&HTTP::Basic, f.EditNetChHTTPBasic).NoteAbove(TMainForm::tr("BASIC验证，账号‘:’密码")),
        Row(&HTTP::Head, f.EditNetChHTTPHead).NoteAbove(TMainForm::tr("HTTP请求报文头部")),
        Row(&HTTP::FilterCode, f.CheckBoxNetChHTTPcode),
        Row(&HTTP::FilterHead, f.CheckBoxNetChHTTPhead).Beside(),
        Row(&HTTP::FilterBody, f.CheckBoxNetChHTTPbody).Beside(),
    };
}

}  // namespace

void TMainForm::BuildHttpPanel(QWidget* kinds)
{
    QWidget* p = pnlNetChHTTP = MakePanel(kinds, "pnlNetChHTTP");
    ComboBoxNetChHTTPCom = MakeList(p, "ComboBoxNetChHTTPCom", SerialPortEntries(), 0);
    ComboBoxNetChHTTPMethod =
        MakeList(p, "ComboBoxNetChHTTPMethod", {QStringLiteral("get"), QStringLiteral("post")}, 0);
    EditNetChHTTPUrl = MakeEdit(p, "EditNetChHTTPUrl");
    EditNetChHTTPTimeout = MakeEdit(p, "EditNetChHTTPTimeout", QStringLiteral("30"));
    ComboBoxNetChHTTPRqType =
        MakeList(p, "ComboBoxNetChHTTPRqType", {QStringLiteral("param"), QStringLiteral("body")}, 0);
    ComboBoxNetChHTTPType = MakeList(
        p, "ComboBoxNetChHTTPType", {QStringLiteral("urlencode"), QStringLiteral("json"), QStringLiteral("stream")}, 0);
    EditNetChHTTPBasic = MakeEdit(p, "EditNetChHTTPBasic", {}, true);
    EditNetChHTTPHead = MakeEdit(p, "EditNetChHTTPHead");
    CheckBoxNetChHTTPcode = MakeCheck(p, "CheckBoxNetChHTTPcode", CaptionOf(&HTTP::FilterCode), false);
    CheckBoxNetChHTTPhead = MakeCheck(p, "CheckBoxNetChHTTPhead", CaptionOf(&HTTP::FilterHead), false);
    CheckBoxNetChHTTPbody = MakeCheck(p, "CheckBoxNetChHTTPbody", CaptionOf(&HTTP::FilterBody), false);
    LayOutBoundRows(p, HttpRows(*this));
}

void TMainForm::CaptureHttp(HTTP& http) const { CaptureRows(HttpRows(*this), http); }

void TMainForm::ShowHttp(const HTTP& http)
{
    pnlNetChHTTP->show();
    // The method selects the entry with exactly its text; no such entry leaves the list as it was.
    ShowRows(HttpRows(*this), http);
}
