#pragma once

#include <QApplication>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace testsupport {

// Works a dialog through its real modal run: once a dialog of type T is shown (its exec() is
// running; a kit dialog shows only over a shown window), `act` is called on it once, as a user
// would press its buttons. A dialog still open long after that is rejected, so a fault fails
// the test's checks instead of hanging the run; `worked` and `forced` tell the test what happened.
template <class T>
class WhenModal final {
public:
    explicit WhenModal(std::function<void(T &)> act, int give_up_ms = 10000) : m_act(std::move(act))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] { poll(); });
        m_poll.start();
        m_guard.setSingleShot(true);
        m_guard.setInterval(give_up_ms);
        QObject::connect(&m_guard, &QTimer::timeout, &m_guard, [this] { give_up(); });
        m_guard.start();
    }
    Q_DISABLE_COPY_MOVE(WhenModal)

    bool worked = false;  // `act` ran while the dialog's exec() was running
    bool forced = false;  // the dialog was still open and had to be rejected
    QPointer<T> dialog;   // the dialog that was worked, while it lives

private:
    void poll()
    {
        if (worked) {
            if (!dialog || !dialog->isVisible()) {
                m_poll.stop();
                m_guard.stop();
            }
            return;
        }
        T *found = shown();
        if (!found)
            return;
        dialog = found;
        worked = true;
        m_act(*found);
    }
    void give_up()
    {
        m_poll.stop();
        // Hidden too: one over a window that is not shown never appears, and its run never ends.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *open = qobject_cast<T *>(widget)) {
                forced = true;
                open->reject();
            }
        }
    }
    // A kit dialog over a window is a child of it, not a window of its own, so it is looked
    // for among all widgets rather than as the active modal window.
    static T *shown()
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *candidate = qobject_cast<T *>(widget); candidate && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    }

    std::function<void(T &)> m_act;
    QTimer m_poll;
    QTimer m_guard;
};

}  // namespace testsupport
