#pragma once

#include "kit/fluenticonbase.h"

#include <QString>

#include <optional>

// How the tab host's header button looks while a page is current (the page's rightBotton).
struct TabHeaderButton {
    bool show = false;
    kit::IconSource icon{};
    QString text{};
};

// What a page in a tab host's stack may offer the host. Every member is optional: the defaults
// say "not offered", which the host treats as no header button, no deferred load and no header
// action. A page that offers none of them need not derive from this at all.
class TabHostPage {
public:
    virtual ~TabHostPage() = default;

    // The header button while this page is current; none or show false hides it.
    virtual std::optional<TabHeaderButton> rightBotton() const { return std::nullopt; }

    // Whether the page has a deferred first load, run 300 ms after a switch to its tab while
    // init_load_done() is not true. The page guards it: the host may schedule it twice.
    virtual bool offers_init_loadview() const { return false; }
    virtual void _on_init_loadview() {}
    // The page's _is_init_load flag; none when the page keeps no flag (then every switch defers).
    virtual std::optional<bool> init_load_done() const { return std::nullopt; }

    // The header button's action while this page is current.
    virtual void on_header_button_clicked() {}
};
