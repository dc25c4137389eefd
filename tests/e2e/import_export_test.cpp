// Configuration files through the window: the dialogs, export then import, refusals.
#include "device_fixture.h"
#include "page_driver.h"

#include "document/document.h"
#include "tests/document/models.h"
#include "editor/session/device_session.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/widgets/memo.h"
#include "link/text_codec.h"
#include "model/model.h"
#include "tests/document/shifting_credentials.h"

#include <QFileDialog>
#include <QRadioButton>

#include <filesystem>

namespace {

using ImportExportTest = DeviceFixture;

// Reads without text mode, so CR LF pairs arrive unchanged and can be compared byte for byte. A
// file that can't be opened gives the same empty string as an empty file; comparing with non-empty
// text catches both.
std::string FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void WriteFileBytes(const QString& path, std::string_view bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qsizetype(bytes.size()));
}

// The pages hold a little of everything: a channel with a password, a two-line template.
void EditPages(TMainForm& form)
{
    form.pgc1->setCurrentWidget(form.ts1);
    Type(form.EditVer, "3");
    form.pgc1->setCurrentWidget(form.ts3);
    ClickTab(form.tbcNet, 1);
    form.rbNetChEnable->click();
    Pick(form.ComboBoxNetChType, "MQTT");
    Type(form.EditNetChMQTTAddr, "broker.example");
    Type(form.EditNetChMQTTPsw, "pw-123");
    form.pgc1->setCurrentWidget(form.ts4);
    form.rbFlowChEnable->click();
    // The editor holds a bare "\n" here; the export has to carry it as "\r\n", and the import has
    // to turn it back.
    form.MemoFlowUp->setPlainText(QStringLiteral("head\n{data}"));
}

TEST_F(ImportExportTest, ExportThenImportGivesBackTheSamePages)
{
    EditPages(*form);
    const QString file = dir_.filePath(QStringLiteral("unit.txt"));
    QFileDialog* shown = nullptr;
    // Stands in for the user: the returned path is the file picked. The pointer is used after the
    // click returns, so the window has to keep the dialog object alive until then.
    SetFileDialogRunner([&](QFileDialog& dialog) {
        shown = &dialog;
        return file;
    });

    Click(form->ButtonExport);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(shown->nameFilters(), QStringList{"配置文件 (*.txt)"});
    EXPECT_EQ(shown->defaultSuffix(), "txt");
    EXPECT_FALSE(shown->testOption(QFileDialog::DontConfirmOverwrite));

    // Built again from the untouched pages, so it must equal what the export wrote a moment
    // earlier.
    const std::string exported = form->BuildWriteConfigCommand();
    EXPECT_EQ(FileBytes(file), exported);
    EXPECT_NE(exported.find("head\r\n{data}"), std::string::npos);
#ifndef _WIN32  // Windows has no such bits; the export's access list is tested with the file helpers
    // The mask drops the set-id and sticky bits, leaving the nine access bits. They must be
    // exactly 0600: a file with 0644 fails because group and others could read the password in it.
    EXPECT_EQ(std::filesystem::status(ToFilePath(file)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
    EXPECT_EQ(form->redt2->toPlainText(), FromModelLines(exported));

    // The user changes the pages, then loads the file again.
    form->MemoFlowUp->setPlainText(QStringLiteral("other"));
    form->pgc1->setCurrentWidget(form->ts3);
    Type(form->EditNetChMQTTAddr, "other.example");
    // Emptied so that the text found after the import can only have come from the import.
    form->redt2->clear();

    // Reset, or the pointer left from the export would satisfy the check below even if the import
    // showed no dialog.
    shown = nullptr;
    Click(form->ButtonImport);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(shown->nameFilters(), QStringList{"配置文件 (*.txt)"});
    EXPECT_EQ(form->EditNetChMQTTAddr->text(), "broker.example");
    EXPECT_EQ(form->MemoFlowUp->toPlainText(), "head\n{data}");
    // Comparing the whole command also covers what has no check of its own here, such as the
    // password.
    EXPECT_EQ(form->BuildWriteConfigCommand(), exported);
    EXPECT_EQ(form->redt2->toPlainText(), FromModelLines(exported));
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ImportExportTest, CancelledDialogsChangeNothing)
{
    // An empty path is how the runner reports a cancelled dialog.
    SetFileDialogRunner([](QFileDialog&) { return QString(); });
    form->redt2->setPlainText(QStringLiteral("kept"));
    const Configuration before = Model;
    Click(form->ButtonExport);
    Click(form->ButtonImport);
    EXPECT_EQ(form->redt2->toPlainText(), "kept");
    EXPECT_EQ(Model, before);
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(ImportExportTest, ACorruptConfigurationIsNotExported)
{
    form->pgc1->setCurrentWidget(form->ts3);
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "MQTT");
    // The C++ literal doubles the backslash; the field receives down\q.
    Type(form->EditNetChMQTTGetTheme, "down\\q");  // a backslash that starts no escape
    const QString file = dir_.filePath(QStringLiteral("bad.txt"));
    SetFileDialogRunner([&](QFileDialog&) { return file; });
    form->redt2->setPlainText(QStringLiteral("kept"));

    Click(form->ButtonExport);
    // An assertion, not an expectation: the lines below index the first box and must not run
    // without one.
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "错误");
    EXPECT_TRUE(prompter.boxes[0].text.contains("网络通道参数 / 通道1 / ")) << prompter.boxes[0].text.toStdString();
    // The runner did offer this path, so a refusal must come without leaving even an empty file
    // there.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(form->redt2->toPlainText(), "kept");
}

TEST_F(ImportExportTest, FilesThatCannotBeReadAreRefusedAndChangeNothing)
{
    const QString empty = dir_.filePath(QStringLiteral("empty.txt"));
    // The temporary closes at the end of the statement and leaves a file of zero length.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString notADocument = dir_.filePath(QStringLiteral("note.txt"));
    {
        // The inner scope closes the file, which flushes the text to disk before the import reads
        // it.
        QFile note(notADocument);
        ASSERT_TRUE(note.open(QIODevice::WriteOnly));
        note.write("just a note, no configuration in here");
    }
    const QString files[] = {dir_.filePath(QStringLiteral("missing.txt")), empty, notADocument};
    const std::string pages = form->BuildWriteConfigCommand();
    const Configuration before = Model;
    for (const QString& file : files) {
        // Cleared on each pass, so the count of one belongs to this file alone.
        prompter.boxes.clear();
        SetFileDialogRunner([&](QFileDialog&) { return file; });
        Click(form->ButtonImport);
        EXPECT_EQ(prompter.boxes.size(), 1u) << file.toStdString();
        EXPECT_EQ(Model, before) << file.toStdString();
        EXPECT_EQ(form->BuildWriteConfigCommand(), pages) << file.toStdString();
    }
}

// A file its owner made read-only is replaced only when the user says so, and stays read-only.
TEST_F(ImportExportTest, AReadOnlyFileIsReplacedOnlyWhenTheUserSaysSo)
{
    namespace fs = std::filesystem;
    const QString file = dir_.filePath(QStringLiteral("kept.txt"));
    WriteFileBytes(file, "mine");
    fs::permissions(ToFilePath(file), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const fs::perms readOnly = fs::status(ToFilePath(file)).permissions();
    SetFileDialogRunner([&](QFileDialog&) { return file; });

    prompter.answers = {Prompter::Cancel};
    Click(form->ButtonExport);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "文件只读，仍要替换？");
    EXPECT_TRUE(prompter.boxes[0].okCancel);
    EXPECT_EQ(FileBytes(file), "mine");

    prompter.boxes.clear();
    Click(form->ButtonExport);
    ASSERT_EQ(prompter.boxes.size(), 1u);  // the question only
    EXPECT_EQ(FileBytes(file), form->BuildWriteConfigCommand());
    EXPECT_EQ(fs::status(ToFilePath(file)).permissions(), readOnly);
    fs::permissions(ToFilePath(file), fs::perms::owner_write, fs::perm_options::add);
}

// An entry of a kind the reader does not know: read as enabled and nothing else, no box, and one
// grey note in the log that names the channel and the kind.
TEST_F(ImportExportTest, AnEntryOfAnUnknownKindGetsANoteInTheLog)
{
    Configuration c = RichModel();
    const QString file = dir_.filePath(QStringLiteral("other.txt"));
    WriteFileBytes(file, Replaced(ComposeWriteConfigCommand(c), R"(["mqtt",)", R"(["MQTT",)"));
    SetFileDialogRunner([&](QFileDialog&) { return file; });
    Click(form->ButtonImport);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Model.NetPar[1].Enable, 1);
    form->deviceSession->View().Flush();
    EXPECT_EQ(Log().count(QStringLiteral("（网络通道参数 / 通道2：类型“MQTT”无法识别，此通道的参数未读取）")), 1)
        << Log().toStdString();
}

// A file of one long line (a template of 256 KiB): read whole, and shown in the send box and the
// template editor in paragraphs short enough to lay out at once, from which it is taken whole.
TEST_F(ImportExportTest, AOneLineFileOfAQuarterMegabyteIsShownInPiecesAndTakenWhole)
{
    form->BuildWriteConfigCommand();  // the model as the pages show it
    Configuration config = Model;
    config.DataFlow[0] = {1, LongHexTemplate(256 * 1024), ""};
    const std::string command = ComposeWriteConfigCommand(config);
    const QString file = dir_.filePath(QStringLiteral("long.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(command.data(), qint64(command.size()));
    }
    SetFileDialogRunner([&](QFileDialog&) { return file; });
    Click(form->ButtonImport);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Model, config);
    EXPECT_EQ(MemoText(form->redt2), FromModelLines(command));
    EXPECT_LE(LongestParagraph(form->redt2), TMemo::kLineChunk);
    EXPECT_LE(LongestParagraph(form->MemoFlowUp), TMemo::kLineChunk);
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
}

// A template of many short lines: the send box and the template editor fill in slices, and what
// the pages and the send box give is the whole text at once and after the last slice.
TEST_F(ImportExportTest, AFileOfManyLinesIsTakenWholeWhileItIsShown)
{
    form->BuildWriteConfigCommand();  // the model as the pages show it
    Configuration config = Model;
    std::string lines;
    for (int i = 0; i < 3 * TMemo::kFirstParagraphs; ++i)
        lines += "ab\r\n";
    config.DataFlow[0] = {1, lines, ""};
    const std::string command = ComposeWriteConfigCommand(config);
    const QString file = dir_.filePath(QStringLiteral("lines.txt"));
    WriteFileBytes(file, command);
    SetFileDialogRunner([&](QFileDialog&) { return file; });
    Click(form->ButtonImport);
    form->pgc1->setCurrentWidget(form->ts4);
    auto* sendBox = qobject_cast<TMemo*>(form->redt2);
    auto* templateMemo = qobject_cast<TMemo*>(form->MemoFlowUp);
    ASSERT_TRUE(sendBox && templateMemo);
    EXPECT_TRUE(sendBox->Filling() || templateMemo->Filling());
    EXPECT_EQ(MemoText(form->redt2), FromModelLines(command));
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
    QTRY_VERIFY(!sendBox->Filling() && !templateMemo->Filling());
    EXPECT_EQ(MemoText(form->redt2), FromModelLines(command));
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
    EXPECT_EQ(Model, config);
}

// A file whose credential shifts the reader: the error box names where the read stopped and
// shows no byte of the credential; nothing is read.
TEST_F(ImportExportTest, AShiftedCredentialIsNeverShown)
{
    const Configuration before = Model;
    for (const auto& [id, shift] : ShiftingCredentials()) {
        SCOPED_TRACE(id);
        const QString file = dir_.filePath(QStringLiteral("shifted.txt"));
        {
            QFile out(file);
            // Each pass reuses the same name; without truncation the tail of a longer earlier text
            // would stay behind a shorter one.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const std::string text = ComposeWriteConfigCommand(WithShiftingCredential(id, shift));
            // Written by length, so a zero byte in the text would not cut it short.
            out.write(text.data(), qint64(text.size()));
        }
        prompter.boxes.clear();
        SetFileDialogRunner([&](QFileDialog&) { return file; });
        Click(form->ButtonImport);
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("网络通道参数 / 通道2 / ")))
            << prompter.boxes[0].text.toStdString();
        EXPECT_FALSE(prompter.boxes[0].text.contains(QString::fromLatin1(kShiftMark)));
        // The copy was taken before the loop, so a change that slipped in on one pass can't become
        // the baseline for the next.
        EXPECT_EQ(Model, before);
    }
}

}  // namespace
