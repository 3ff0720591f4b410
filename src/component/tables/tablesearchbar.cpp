/*
 * Lays out one row of search and replace controls and turns their changes into signals that carry
 * the fields' values at that moment. A change of keyword, scope or case goes through _emit_search,
 * which reads all three afresh, so a listener gets a whole query each time. Both replace buttons
 * share _emit_replace, while the arrows are forwarded as bare signals. The close button only hides
 * the bar, so its fields are still filled when it is shown again.
 */
#include "component/tables/tablesearchbar.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QHBoxLayout>

TableSearchBar::TableSearchBar(QWidget *parent)
    : kit::CardWidget(parent),
      hBoxLayout(new QHBoxLayout(this)),
      search_input(new kit::SearchLineEdit(this)),
      replace_input(new kit::LineEdit(this)),
      scope_combo(new kit::ComboBox(this)),
      case_check(new kit::CheckBox(QStringLiteral("Aa"), this)),
      lbl_count(new kit::CaptionLabel(QStringLiteral("0/0 处"), this)),
      btn_prev(new kit::ToolButton(kit::FluentIcon::UP, this)),
      btn_next(new kit::ToolButton(kit::FluentIcon::DOWN, this)),
      btn_replace(new kit::PushButton(QStringLiteral("替换当前"), this)),
      btn_replace_all(new kit::PushButton(QStringLiteral("全部替换"), this)),
      btn_close(new kit::TransparentToolButton(kit::FluentIcon::CLOSE, this))
{
    setFixedHeight(44);
    hBoxLayout->setContentsMargins(9, 4, 9, 4);
    hBoxLayout->setSpacing(6);

    search_input->setPlaceholderText(QStringLiteral("搜索内容"));
    search_input->setFixedWidth(170);
    replace_input->setPlaceholderText(QStringLiteral("替换为"));
    replace_input->setFixedWidth(150);
    // Items go in before the change signal is connected: the first one becoming current is
    // not a user's choice.
    scope_combo->addItems({QStringLiteral("全文"), QStringLiteral("原文"), QStringLiteral("译文")});
    scope_combo->setMaximumWidth(75);
    case_check->setToolTip(QStringLiteral("区分大小写"));
    lbl_count->setTextColor(QColor(QStringLiteral("#666666")), QColor(QStringLiteral("#aaaaaa")));
    btn_prev->setToolTip(QStringLiteral("上一处"));
    btn_prev->setIconSize(QSize(13, 13));
    btn_next->setToolTip(QStringLiteral("下一处"));
    btn_next->setIconSize(QSize(13, 13));
    btn_replace->setFixedSize(84, 28);
    btn_replace_all->setFixedSize(84, 28);
    btn_close->setToolTip(QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));

    // The list's order is the order from left to right. Its element type is spelled out because
    // the pointers differ in type and none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{search_input, replace_input, scope_combo, case_check, lbl_count,
                                                       btn_prev, btn_next, btn_replace, btn_replace_all, btn_close})
        hBoxLayout->addWidget(w);

    connect(search_input, &QLineEdit::textChanged, this, &TableSearchBar::_emit_search);
    connect(scope_combo, &kit::ComboBox::currentIndexChanged, this, &TableSearchBar::_emit_search);
    connect(case_check, &QCheckBox::toggled, this, &TableSearchBar::_emit_search);
    connect(btn_prev, &QToolButton::clicked, this, &TableSearchBar::goto_prev_signal);
    connect(btn_next, &QToolButton::clicked, this, &TableSearchBar::goto_next_signal);
    connect(btn_replace, &QPushButton::clicked, this, [this] { _emit_replace(false); });
    connect(btn_replace_all, &QPushButton::clicked, this, [this] { _emit_replace(true); });
    connect(btn_close, &QToolButton::clicked, this, &QWidget::hide);

    // Hidden explicitly, so showing the parent does not bring the bar up with it.
    hide();
}

void TableSearchBar::update_count(int current_idx, int total_matches)
{
    // The index is shown 1-based: 2 of 7 matches reads "3/7 处".
    if (total_matches == 0)
        lbl_count->setText(QStringLiteral("0/0 处"));
    else
        lbl_count->setText(QStringLiteral("%1/%2 处").arg(current_idx + 1).arg(total_matches));
}

void TableSearchBar::_clear_view()
{
    // Unticking a ticked box sends a search that still has the old keyword; clearing the input
    // then sends one with an empty keyword.
    case_check->setChecked(false);
    search_input->clear();
    replace_input->clear();
    lbl_count->clear();
    scope_combo->setCurrentIndex(0);
    hide();
}

void TableSearchBar::_emit_search()
{
    // An empty keyword is sent too, which lets a grid drop its old hits. The scope travels as the
    // visible label, and TextSearchTable compares that text, so both sides must use the same
    // words.
    emit search_triggered(search_input->text(), scope_combo->currentText(), case_check->isChecked());
}

void TableSearchBar::_emit_replace(bool all)
{
    const QString target = search_input->text();
    // Only the keyword must be non-empty: an empty replacement goes out and deletes the match.
    if (target.isEmpty())
        return;
    if (all)
        emit replace_all_signal(target, replace_input->text());
    else
        emit replace_current_signal(target, replace_input->text());
}
