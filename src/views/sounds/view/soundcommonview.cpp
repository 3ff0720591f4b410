/*
 * Lays voice records out as a three-column grid of cards, or shows a caption when there are none.
 * add_sound_items is the hub: it lets the subclass refill datalist through get_data_list, then
 * either rebuilds the whole grid or switches to the empty state. A card's deletion and an accepted
 * dialog both lead back to it, so changed records appear on newly built cards.
 */
#include "views/sounds/view/soundcommonview.h"

#include "config/devlog.h"
#include "utils/messages/dialogrunner.h"
#include "views/sounds/view/addsoundbox.h"
#include "views/sounds/view/soundliststyle.h"
#include "views/sounds/view/sounditem.h"

#include <QJsonDocument>
#include <QSpacerItem>

namespace {
constexpr int kColumns = 3;
const QString kNothing = QStringLiteral("还没有任何内容");
}  // namespace

SoundCommonView::SoundCommonView(QWidget *parent) : QWidget(parent)
{
    setupUi(this);
    SingleDirectionScrollArea->setStyleSheet(soundliststyle::scrollArea());
    setContentsMargins(0, 0, 0, 0);
    SingleDirectionScrollArea->hide();
    verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Equal columns: a card is a third of the row however many cards there are.
    for (int column = 0; column < kColumns; ++column)
        gridLayout_2->setColumnStretch(column, 1);
    setObjectName(QStringLiteral("SoundListView"));
}

SoundCommonView::~SoundCommonView()
{
    // The grid owns the spacer only while it holds it.
    if (gridLayout_2->indexOf(verticalSpacer) < 0)
        delete verticalSpacer;
}

void SoundCommonView::_show_empty(const QString &caption)
{
    SingleDirectionScrollArea->hide();
    CaptionLabel->setText(caption);
    CaptionLabel->show();
}

void SoundCommonView::_on_xuanranlist()
{
    // takeAt shifts the remaining entries down, so index 0 is the next one until the grid is
    // empty.
    while (gridLayout_2->count() > 0) {
        QLayoutItem *entry = gridLayout_2->takeAt(0);
        if (QWidget *card = entry->widget()) {
            // A card may be inside its own signal: it goes once that has returned.
            card->hide();
            card->deleteLater();
        }
        // takeAt hands the layout item over, so it is deleted here; the spacer is spared because
        // it goes back in below.
        if (entry != verticalSpacer)
            delete entry;
    }
    for (int i = 0; i < datalist.size(); ++i) {
        auto *card = new SoundItem(this);
        card->add_data(datalist.at(i));
        connect(card, &SoundItem::delete_bus, this, &SoundCommonView::add_sound_items);
        connect(card, &SoundItem::edit_bus, this, [this](const QVariantMap &item) { open_edit(item); });
        // With three columns, i = 4 lands in row 1, column 1.
        gridLayout_2->addWidget(card, i / kColumns, i % kColumns);
    }
    const int n = int(datalist.size());
    // The spacer takes the row after the last card: 6 cards give (6 - 1) / 3 + 1 = 2, and 7 give
    // 3. Zero is handled apart because integer division would turn it into row 1.
    gridLayout_2->addItem(verticalSpacer, n == 0 ? 0 : (n - 1) / kColumns + 1, 0, 1, kColumns);
    SingleDirectionScrollArea->show();
    CaptionLabel->setText(kNothing);
    CaptionLabel->hide();
}

void SoundCommonView::add_sound_items()
{
    get_data_list();
    if (!datalist.isEmpty())
        return _on_xuanranlist();
    datalist = {};
    _show_empty(kNothing);
}

void SoundCommonView::open_edit(const QVariantMap &item)
{
    dev_log(QStringLiteral("item") + QString::fromUtf8(QJsonDocument::fromVariant(item).toJson(QJsonDocument::Compact)));
    // The dialog deletes itself once closed.
    auto *box = new AddSoundBox(item);
    // box is not used after this call, as the dialog may already be gone.
    if (dialogRunner().exec(*box) == QDialog::Accepted)
        add_sound_items();
}

void SoundCommonView::on_action_button_clicked()
{
    dev_log(QStringLiteral("创建音色"));
    open_edit();
}
