#pragma once

#include "views/subtitles/subtitleflowpage.h"

class AsrView;

// The shape of the three media tool pages: a transcription view under the header, a play bar for
// the draft's audio at the right end of the header card, and no leaving while the view's job runs.
class MediaFlowPage : public SubtitleFlowPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MediaFlowPage)
public:
    MediaFlowPage(QWidget *parent, const QVariantMap &item);

    void on_backhome() override;

protected:
    // Puts the page's view under the header and forwards its row counts on the section bus;
    // the subclass calls it once, from its constructor.
    void _set_view(AsrView *view);
    // Whether the view's job keeps the page open; shows the notice when it does.
    bool _refuse_leaving_while_busy() const;

    void _on_record_read(const QVariantMap &record) override;
    void _load_subtables() override;

private:
    AsrView *m_view = nullptr;
};
