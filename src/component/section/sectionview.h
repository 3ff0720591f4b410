#pragma once

#include "component/section/workflowtools.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class HeaderBack;
class QStackedLayout;
class SectionHomeView;
class SectionSignalBus;

// A section of the main window: a page stack with the section's home page at index 0 and at most
// one workflow page above it. It opens the page of a draft's tool when the home page has stored a
// new draft or a row asks (opentoedit), and destroys every workflow page when one asks to go home.
class SectionView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionView)
public:
    using HomeFactory = std::function<SectionHomeView *(QWidget *parent)>;

    SectionView(const QString &objectName, SectionSignalBus &bus, WorkflowTools tools, const HomeFactory &makeHome,
                QWidget *parent);

    // Opens the workflow page of the draft's flow_name; refused by an unknown tool or by the page.
    void add_to_workflow(const QVariantMap &item);
    // Shows the home page and schedules every page above it for deletion.
    void go_to_home();

    QStackedLayout *stacked_layout;
    SectionHomeView *home_page;
    QPointer<HeaderBack> workflow_page;  // the page opened last; none at home
    WorkflowTools tools;                 // the section's tool pages by flow_name
};
