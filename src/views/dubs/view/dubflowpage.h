#pragma once

#include "component/section/workflowpage.h"

#include <QString>
#include <QVariantMap>

class DubView;
namespace kit {
class BodyLabel;
}

// What both dubbing tool pages are: the workflow header over one dubbing editor, with the
// finished audio's label and play bar at the right end of the header card. The editor alone
// shows, hides and loads them; the page loads the draft and leaves only while the editor is idle.
class DubFlowPage : public WorkflowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DubFlowPage)
public:
    using EditorFactory = DubView *(*)(QWidget *parent, const QVariantMap &item);

    void on_backhome() override;
    // Plays one row's time span of the audio in the bar (the editor's span playback).
    void _on_play(const QVariantMap &item);

    DubView *SrtDubView = nullptr;  // the hosted editor, of either kind
    kit::BodyLabel *_palyBodyLabel = nullptr;

protected:
    // `item` must carry vid and draftdir: the editor is built for the draft's folder.
    DubFlowPage(QWidget *parent, const QVariantMap &item, const QString &objectName, EditorFactory makeEditor);

    void _load_subtables() override;
};
