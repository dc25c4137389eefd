// The application object: an exception that leaves an event handler is shown in an error box
// with its text, and the program goes on.
#pragma once

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Process-wide state in its start-up order: the model (empty), the name tables, the link state.
void InitProcessState();
