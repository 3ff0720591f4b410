#pragma once

// An open subtitle table over a window, as the subtitle translation page builds it, with the
// message seams answered and the toasts readable.
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "component/steps/subtitleload.h"
#include "component/subtitletable/subtitletable.h"
#include "config/appglobal.h"
#include "config/language.h"
#include "support/formpart.h"
#include "support/seamfakes.h"
#include "support/subtitlefixtures.h"
#include "utils/records/draftfiles.h"
#include "views/home/llmconfig.h"
#include "widgets/emptyview.h"
#include "widgets/loadtextwidget.h"

#include "kit/infobar.h"

#include <QFile>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tablefixture {

// A control of the editor's form, found by its object name.
using testsupport::formPart;

// SRT text of `rows` cues: "Line <i>" as source, with "第<i>行" above it where translated.
inline QByteArray srtText(int rows, const QList<int> &untranslated = {}, bool bilingual = true)
{
    QByteArray out;
    for (int i = 0; i < rows; ++i) {
        out += QByteArray::number(i + 1) + "\r\n";
        out += QStringLiteral("00:%1:%2,000 --> 00:%1:%2,900\r\n")
                   .arg(i / 60, 2, 10, QLatin1Char('0'))
                   .arg(i % 60, 2, 10, QLatin1Char('0'))
                   .toUtf8();
        if (bilingual && !untranslated.contains(i))
            out += QStringLiteral("这是第%1行的中文翻译内容\r\n").arg(i).toUtf8();
        out += QStringLiteral("This is the English source text of line %1\r\n\r\n").arg(i).toUtf8();
    }
    return out;
}

struct Table {
    explicit Table(const QVariantMap &extra = {})
    {
        appglobal.llmconfig = builtin_llmconfig(true);
        appglobal.app_self = &window;
        appglobal.last_path = dir.path();
        window.resize(1240, 640);
        QVariantMap item{{QStringLiteral("vid"), QStringLiteral("vid-1")},
                         {QStringLiteral("file_name"), QStringLiteral("movie")},
                         {QStringLiteral("draftdir"), dir.path()}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            item.insert(it.key(), it.value());
        table = std::make_unique<SubtitleTable>(&window, item, QStringLiteral("SubtitleEditView"));
        table->_start_init();
        table->resize(window.size());
        workingFile = dir.filePath(draftfiles::trans_srt);
    }
    ~Table() { appglobal.app_self = nullptr; }

    // Opens a source file as the page does, without the two 300 ms waits.
    void load(const QByteArray &bytes, const QString &name = QStringLiteral("source.srt"))
    {
        const QString path = testsupport::writeFixture(dir.path(), name, bytes);
        table->open_files(path, workingFile, false);
        read();
    }
    // Starts the read and waits for it: the file is read off the user-interface thread.
    void read()
    {
        table->init_data();
        QTRY_VERIFY(!subtitleload::reading(*table));
    }
    // Reopens a draft whose working copy exists, as the page does.
    // With `list`, the row list saved beside it.
    void loadWorkingCopy(const QByteArray &bytes, const QByteArray &list = {})
    {
        const QString source = testsupport::writeFixture(dir.path(), QStringLiteral("source.srt"), "1\n");
        const QString working = testsupport::writeFixture(dir.path(), draftfiles::trans_srt, bytes);
        if (!list.isEmpty())
            testsupport::writeFixture(dir.path(), draftfiles::trans_rows, list);
        table->open_files(source, working, true);
        read();
    }

    SubTableWidget &grid() const { return *table->grid(); }
    // The editor's own parts, found as a user's tools would reach them.
    TableSearchBar &searchBar() const { return *table->findChild<TableSearchBar *>(); }
    ::EmptyView &emptyView() const { return *table->findChild<::EmptyView *>(); }
    // The busy overlay over the grid; none before the first run.
    LoadtextWidget *overlay() const { return table->findChild<LoadtextWidget *>(); }
    QShortcut *shortcut(const QKeySequence &key) const
    {
        for (QShortcut *s : table->findChildren<QShortcut *>()) {
            if (s->key() == key)
                return s;
        }
        return nullptr;
    }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *it = grid().item(row, column);
        return it ? it->text() : QString();
    }
    void setCell(int row, int column, const QString &text) const
    {
        const QSignalBlocker quiet(grid());
        grid().item(row, column)->setText(text);
    }

    // Every message bar shown over the window so far, oldest first; taking them removes them.
    QStringList takeToasts()
    {
        QStringList out;
        for (kit::InfoBar *bar : window.findChildren<kit::InfoBar *>()) {
            out.append(bar->content());
            delete bar;
        }
        return out;
    }

    QByteArray workingBytes() const
    {
        QFile f(workingFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray listBytes() const
    {
        QFile f(dir.filePath(draftfiles::trans_rows));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QWidget window;
    seamfakes::AnsweringMessageSink sink{1};
    ScopedMessageSink sinkScope{sink};
    std::unique_ptr<SubtitleTable> table;
    QString workingFile;
};

}  // namespace tablefixture
