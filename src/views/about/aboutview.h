#pragma once

#include <QString>
#include <QWidget>

namespace kit {
class BodyLabel;
class CaptionLabel;
class HyperlinkButton;
}  // namespace kit

// The about page: product, stage note, this machine's device id and the support-group link,
// read once when the page is built.
class AboutView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutView)
public:
    explicit AboutView(QWidget *parent = nullptr);

    kit::CaptionLabel *badgeLabel;
    kit::CaptionLabel *stageLabel;
    kit::BodyLabel *deviceLabel;
    kit::HyperlinkButton *linkButton;
    QString linkUrl;

private:
    void _init_ui();
};
