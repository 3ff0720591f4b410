#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <functional>

class HeaderBack;
class QWidget;

// Makes the workflow page of one tool for a draft record, with the section as parent.
using WorkflowPageFactory = std::function<HeaderBack *(QWidget *parent, const QVariantMap &item)>;
// A section's tools: flow_name to the page that opens its drafts.
using WorkflowTools = QHash<QString, WorkflowPageFactory>;

// The factory of a page class constructed as Page(parent, item).
template <class Page>
WorkflowPageFactory page_factory()
{
    return [](QWidget *parent, const QVariantMap &item) -> HeaderBack * { return new Page(parent, item); };
}
