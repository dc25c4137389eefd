// Answers message boxes from a script and records what they showed. Never opens a real box.
#pragma once

#include "editor/widgets/prompter.h"

#include <QStringList>

#include <deque>
#include <vector>

struct ScriptedPrompter : Prompter {
    struct Box {
        QString caption;
        QString text;
        Icon icon;
        bool okCancel;
    };

    Answer Show(const QString& caption, const QString& text, Icon icon, bool okCancel) override
    {
        boxes.push_back({caption, text, icon, okCancel});
        if (answers.empty())
            return Ok;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }

    // The texts of the boxes shown so far, in order.
    QStringList Texts() const
    {
        QStringList texts;
        for (const Box& box : boxes)
            texts << box.text;
        return texts;
    }

    std::vector<Box> boxes;
    std::deque<Answer> answers;  // used up front first; OK once empty
};
