#pragma once

#include "kit/pushbutton.h"

#include <QUrl>

namespace kit {

// Link-styled text in the theme colour, underlined; a click opens its URL when it is valid.
class HyperlinkLabel : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
    Q_PROPERTY(bool underlineVisible READ isUnderlineVisible WRITE setUnderlineVisible)
public:
    explicit HyperlinkLabel(QWidget *parent = nullptr);
    HyperlinkLabel(const QUrl &url, const QString &text, QWidget *parent = nullptr);
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    void setUrl(const QString &url) { m_url = QUrl(url); }
    bool isUnderlineVisible() const { return font().underline(); }
    void setUnderlineVisible(bool on);

private:
    void openUrl();
    QUrl m_url;
};

// The same link look as a button with an optional leading icon.
class HyperlinkButton : public PushButton {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl)
public:
    explicit HyperlinkButton(QWidget *parent = nullptr);
    HyperlinkButton(const QString &url, const QString &text, QWidget *parent = nullptr, const IconSource &icon = {});
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

private:
    QUrl m_url;
};

// True when `url` can be handed to the desktop: absolute, with a scheme and no spaces.
bool isOpenableUrl(const QUrl &url);

}  // namespace kit
