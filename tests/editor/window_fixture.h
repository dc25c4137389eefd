// A fresh main window per test, as at start-up: empty model and link state, channels reset by
// the window's creation, the scripted prompter answering every box.
#pragma once

#include "app/application.h"
#include "editor/widgets/edit_list.h"
#include "editor/main_window.h"
#include "editor/port_memory.h"
#include "editor/widgets/tab_control.h"
#include "model/model.h"
#include "scripted_prompter.h"
#include "tests/common/printers.h"

#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitProcessState();
        SetPrompter(&prompter);
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        form.reset();
        SetPrompter(nullptr);
        SetSettingsStore(nullptr);  // a test that kept settings leaves none behind
    }

    template <class T>
    T* Find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    // Brings a page of pgc1 to the front, so its controls can be clicked.
    void OpenPage(QWidget* page) { form->pgc1->setCurrentWidget(page); }

    ScriptedPrompter prompter;
    std::unique_ptr<TMainForm> form;
};
