/*
 * Builds the key card and the tutorial card in code and handles saving, deleting and opening the
 * console. The settings store is the single source of truth: no copy of the key is kept in a
 * member, and each step reads it again through storedKey. Saving and deleting both read back the
 * result, report it, and finish with show_stored_state, which brings the placeholder and the
 * delete button in line with the store.
 */
#include "views/settings/view/llmconfigview.h"

#include "kit/cardwidget.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "utils/media/utoolshell.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kKey = QLatin1String(settingkeys::deepseekapi);
const QString kExamplePlaceholder = QStringLiteral("sk-xxxxxxxxxxxxxxxxxxxxxxxx");

QString consoleAddress() { return settingText(settingkeys::deepseek_console); }

// An empty string stands for "no key stored" throughout this page.
QString storedKey() { return RegWindowSettings.getValueDecode(kKey).toString(); }

}  // namespace

LlmconfigView::LlmconfigView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Usellmconfig_uirsView"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(9, 9, 9, 9);
    m_layout->setSpacing(20);

    m_keyCard = new kit::SimpleCardWidget(this);
    auto *keyLayout = new QVBoxLayout(m_keyCard);
    keyLayout->setContentsMargins(24, 20, 24, 20);
    keyLayout->setSpacing(12);
    m_promptLabel = new kit::BodyLabel(QStringLiteral("请输入deepseek的APIKEY"), m_keyCard);
    PasswordLineEdit = new kit::PasswordLineEdit(m_keyCard);
    PrimaryPushButton = new kit::PrimaryPushButton(QStringLiteral("保存"), m_keyCard);
    connect(PrimaryPushButton, &QPushButton::clicked, this, &LlmconfigView::_onPrimaryPushButton);
    DeleteKeyButton = new kit::PushButton(QStringLiteral("删除已保存的APIKEY"), m_keyCard);
    connect(DeleteKeyButton, &QPushButton::clicked, this, &LlmconfigView::_onDeleteKey);
    keyLayout->addWidget(m_promptLabel);
    keyLayout->addWidget(PasswordLineEdit);
    keyLayout->addWidget(PrimaryPushButton);
    keyLayout->addWidget(DeleteKeyButton);
    // Needs both the key field and the delete button, so it runs after they are created.
    show_stored_state();
    m_layout->addWidget(m_keyCard);

    m_tutorialCard = new kit::SimpleCardWidget(this);
    auto *tutorialLayout = new QVBoxLayout(m_tutorialCard);
    tutorialLayout->setContentsMargins(24, 16, 24, 16);
    // The address in this text is fixed when the page is built; the button below reads the setting
    // again at each click.
    m_tutorialLabel = new kit::CaptionLabel(QStringLiteral("获取教程：\n1、打开deepseek开放平台：") + consoleAddress() +
                                                QStringLiteral("\n2、登录之后，点击左侧：API keys\n3、创建一个新的API key\n"
                                                               "4、创建完成复制API key输入到上方保存\n"),
                                            m_tutorialCard);
    m_tutorialLabel->setWordWrap(true);
    PrimaryPushButton2 = new kit::PushButton(QStringLiteral("打开deepseek官网"), m_tutorialCard);
    PrimaryPushButton2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(PrimaryPushButton2, &QPushButton::clicked, this, &LlmconfigView::oncopy);
    tutorialLayout->addWidget(m_tutorialLabel);
    tutorialLayout->addWidget(PrimaryPushButton2);
    m_layout->addWidget(m_tutorialCard);
    m_layout->addStretch();
}

QString LlmconfigView::stored_key_hint(const QString &key)
{
    // Short keys would be given away by their tail: show nothing of them.
    if (key.size() < 12)
        return QStringLiteral("已保存APIKEY，输入新的APIKEY可替换");
    // A prefix counts only when its dash is at index 1 to 3: "sk-abcdefgh1234" has it at 2 and is
    // shown as "sk-****1234". A key with no dash, or a later one, shows just the stars and its
    // last four characters.
    const qsizetype dash = key.indexOf(QLatin1Char('-'));
    const QString prefix = dash > 0 && dash < 4 ? key.left(dash + 1) : QString();
    return QStringLiteral("已保存APIKEY：") + prefix + QStringLiteral("****") + key.right(4) +
           QStringLiteral("，输入新的APIKEY可替换");
}

void LlmconfigView::show_stored_state()
{
    const QString key = storedKey();
    PasswordLineEdit->setPlaceholderText(key.isEmpty() ? kExamplePlaceholder : stored_key_hint(key));
    // With nothing stored there is nothing to delete, so the button is hidden.
    DeleteKeyButton->setVisible(!key.isEmpty());
}

void LlmconfigView::_onPrimaryPushButton()
{
    // Blanks and line breaks around a pasted key are dropped here; the check further down concerns
    // those left inside it.
    const QString key = PasswordLineEdit->text().trimmed();
    // The field never holds the stored key, so an untouched field keeps it.
    if (key.isEmpty()) {
        InfoToast(storedKey().isEmpty() ? QStringLiteral("请输入APIKEY")
                                        : QStringLiteral("未输入新的APIKEY，已保存的APIKEY保持不变"));
        return;
    }
    // A key pasted with a line break or another unseen character inside would go out cut short
    // or be refused by the service: nothing is stored, the key already saved stays.
    const bool unseen = std::any_of(key.begin(), key.end(), [](QChar c) {
        // The categories are needed beside isSpace: a zero-width space (U+200B), for instance, is
        // a format character and not a space.
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    if (unseen) {
        ErrorToast(QStringLiteral("APIKEY中含有换行、空格或不可见字符，请重新复制后再粘贴。"));
        return;
    }
    // The outcome is read back from the store before it is reported.
    RegWindowSettings.setValueDecode(kKey, key);
    if (storedKey() == key) {
        // Cleared only after a confirmed save; on failure the typed key stays in the field for
        // another try.
        PasswordLineEdit->clear();
        Toast(QStringLiteral("保存成功"));
    } else {
        ErrorToast(QStringLiteral("APIKEY保存失败，请重启软件或联系客服。"));
    }
    // Runs after a failure as well, so the hint describes what the store really holds.
    show_stored_state();
}

void LlmconfigView::_onDeleteKey()
{
    // Anything but a confirmation leaves the stored key untouched.
    if (!showMessage(QStringLiteral("确定删除已保存的APIKEY吗？"), QStringLiteral("提示"), QStringLiteral("删除"),
                     QStringLiteral("取消"), nullptr, false, true))
        return;
    RegWindowSettings.removeValue(kKey);
    // Success is judged by reading the key again, not by the removal call itself.
    if (storedKey().isEmpty())
        Toast(QStringLiteral("APIKEY已删除"));
    else
        ErrorToast(QStringLiteral("APIKEY删除失败，请重启软件或联系客服。"));
    show_stored_state();
}

void LlmconfigView::oncopy(bool /*e*/)
{
    // Read once, so the address the user confirms is the very one that is opened.
    const QString address = consoleAddress();
    if (showMessage(QStringLiteral("是否打开 ") + address))
        utool::openUrl(address);
}
