#pragma once

#include "kit/fluenticonbase.h"

#include <QList>

#include <optional>

namespace kit {

// Every icon of the kit's own set; the file is icons/<lower-case name>.svg.
#define KIT_FLUENT_ICONS(X) \
    X(ACCEPT) \
    X(ADD) \
    X(ALIGNMENT) \
    X(BRIGHTNESS) \
    X(CANCEL) \
    X(CHEVRON_DOWN) \
    X(CHEVRON_RIGHT) \
    X(CHEVRON_UP) \
    X(CLOSE) \
    X(COMPLETED) \
    X(COPY) \
    X(CUT) \
    X(DELETE) \
    X(DOCUMENT) \
    X(DOWN) \
    X(EDIT) \
    X(ERROR) \
    X(FOLDER) \
    X(FOLDER_ADD) \
    X(FULL_SCREEN) \
    X(HEADPHONE) \
    X(HELP) \
    X(HIDE) \
    X(HOME) \
    X(INFO) \
    X(LANGUAGE) \
    X(LEFT_ARROW) \
    X(LINK) \
    X(MENU) \
    X(MICROPHONE) \
    X(MORE) \
    X(MOVIE) \
    X(MUSIC) \
    X(MUTE) \
    X(PAUSE) \
    X(PAUSE_BOLD) \
    X(PENCIL_INK) \
    X(PLAY) \
    X(PLAY_SOLID) \
    X(POWER_BUTTON) \
    X(QUIET_HOURS) \
    X(REMOVE) \
    X(RETURN) \
    X(RIGHT_ARROW) \
    X(SAVE) \
    X(SEARCH) \
    X(SETTING) \
    X(SKIP_BACK) \
    X(SKIP_FORWARD) \
    X(SYNC) \
    X(UP) \
    X(VIDEO) \
    X(VIEW) \
    X(VOLUME) \
    X(WARNING) \

// The kit's icon set. Members are constants (`FluentIcon::ADD`) usable wherever an icon is
// taken. Drawn in black strokes; painted in the theme's text colour unless coloured.
class FluentIcon final : public FluentIconBase {
public:
    constexpr explicit FluentIcon(const char *name) : m_name(name) {}

#define KIT_DECLARE_ICON(n) static const FluentIcon n;
    KIT_FLUENT_ICONS(KIT_DECLARE_ICON)
#undef KIT_DECLARE_ICON

    QString name() const { return QString::fromLatin1(m_name); }
    QString value() const { return name().toLower(); }
    QString path(Theme theme = Theme::Auto) const override;
    std::shared_ptr<const FluentIconBase> clone() const override;
    QColor defaultColor(Theme theme) const override;

    // Looks a member up by its upper-case name.
    static std::optional<FluentIcon> fromName(const QString &name);
    static QList<FluentIcon> all();

    bool operator==(const FluentIcon &other) const { return name() == other.name(); }

private:
    const char *m_name;
};

#define KIT_DEFINE_ICON(n) inline const FluentIcon FluentIcon::n{#n};
KIT_FLUENT_ICONS(KIT_DEFINE_ICON)
#undef KIT_DEFINE_ICON

}  // namespace kit
