// A panel's rows bound to the field table: laid out with the table's labels, captured and shown
// in table order, and refused when they are out of step with the table.
#include "editor/pages/bound_rows.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// The OneNET MODBUS record: three texts and a list kept by position.
struct ModbusPanel {
    QWidget panel;
    QLineEdit* alive = new QLineEdit(&panel);
    QLineEdit* key = new QLineEdit(&panel);
    QLineEdit* id = new QLineEdit(&panel);
    TEditList* com = new TEditList(&panel);

    ModbusPanel() { com->addItems({"1", "2"}); }

    BoundRows<OneNET::MODBUS> Rows() const
    {
        return {Row(&OneNET::MODBUS::Alive, alive).Hint("hint"), Row(&OneNET::MODBUS::APIKey, key),
                Row(&OneNET::MODBUS::ID, id), Row(&OneNET::MODBUS::Com, com)};
    }
};

TEST(BoundRows, LaidOutWithTheTableLabelsAndCapturedAndShownByField)
{
    ModbusPanel p;
    LayOutBoundRows(&p.panel, p.Rows());
    QStringList labels;
    for (const QLabel* label : p.panel.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"链接保活时间：", "hint", "Master-APIkey：", "产品ID：", "串口通道："}));

    const OneNET::MODBUS shown{.Com = 1, .Alive = "60", .APIKey = "k\xC3\xDC", .ID = "p"};
    ShowRows(p.Rows(), shown);
    EXPECT_EQ(p.key->text(), QStringLiteral("k密"));
    EXPECT_EQ(p.com->Text(), "2");
    OneNET::MODBUS captured;
    CaptureRows(p.Rows(), captured);
    EXPECT_EQ(captured, shown);

    p.com->SetText("9");  // typed over: no entry
    CaptureRows(p.Rows(), captured);
    EXPECT_EQ(captured.Com, 255);
}

TEST(BoundRows, RowsOutOfStepWithTheTableAreRefused)
{
    using Rows = BoundRows<OneNET::MODBUS>;
    const std::pair<const char*, std::function<void(Rows&)>> cases[] = {
        {"a field left out", [](Rows& r) { r.erase(r.begin() + 2); }},
        {"two fields swapped", [](Rows& r) { std::swap(r[1], r[2]); }},
        {"a field twice", [](Rows& r) { r.push_back(r.back()); }},
        {"a text on a check box", [](Rows& r) { r[2].control = static_cast<QCheckBox*>(nullptr); }},
        {"a position on an edit", [](Rows& r) { r[3].control = r[0].control; }},
    };
    for (const auto& [what, spoil] : cases) {
        ModbusPanel p;
        Rows rows = p.Rows();
        spoil(rows);
        EXPECT_THROW(LayOutBoundRows(&p.panel, rows), std::logic_error) << what;
    }
}

}  // namespace
