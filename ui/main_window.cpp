#include "ui/main_window.h"

#include "ui/application.h"
#include "ui/assistant/assistant_dock.h"
#include "ui/circuit/circuit_dock.h"
#include "ui/form/form1.h"
#include "ui/help_dialog.h"
#include "ui/settings.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_editor.h"
#include "ui/sheet/sheet_model.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

#ifndef PIPECALC_VERSION
#define PIPECALC_VERSION "unknown"
#endif

namespace {

using namespace settings;

// The height of the row the form and the assistant share when the sheet is below
// them: enough for the assistant's figures and a good part of its sizing table;
// every pixel more goes to the sheet.
constexpr int kTopRowHeight = 470;

// QSettings reads its file on first use and only then knows whether it could.
bool readable(QSettings& settings)
{
    settings.contains(kAssistantOpen);
    return settings.status() == QSettings::NoError;
}

sheet::CustomLimits customLimits(const design::LimitsProfile& p)
{
    return {p.maxVelocity.front(), p.maxVelocity.back(), p.maxSpecificLoss, p.economicLow.value_or(0)};
}

Qt::DockWidgetArea dockArea(int value)
{
    switch (value) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        return Qt::DockWidgetArea(value);
    default:
        return Qt::RightDockWidgetArea;
    }
}

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    // The form sits in the top left corner of the central area, which is no larger
    // than the form while no dock is open and takes what the docks leave otherwise.
    m_corner = new QWidget(this);
    m_corner->setObjectName(QStringLiteral("formCorner"));
    m_form = new Form1(m_corner);
    auto* cornerLayout = new QGridLayout(m_corner);
    cornerLayout->setContentsMargins(0, 0, 0, 0);
    cornerLayout->addWidget(m_form, 0, 0, Qt::AlignTop | Qt::AlignLeft);
    setCentralWidget(m_corner);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowTitle(m_form->windowTitle());
    setWindowIcon(m_form->windowIcon());
    // The window may be sized freely and the docks take the rest: the sheet below,
    // across the whole width, the assistant beside the form.
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    // The form's exit button closes the form; in this window that ends the program.
    m_form->installEventFilter(this);
    m_sheetEditor = new SheetEditor(m_form, this);
    // The sheet's shortcuts work before its menu and dock exist.
    addActions(m_sheetEditor->windowActions());
    connect(m_sheetEditor, &SheetEditor::titleChanged, this, &MainWindow::updateTitle);
    connect(m_sheetEditor, &SheetEditor::showRequested, this, [this] { showSheet(true); });
    connect(m_sheetEditor, &SheetEditor::materialRecalled, this, [this](const QString& id) {
        if (m_assistant) {
            m_assistant->setMaterialId(id);
        } else {
            m_materialId = id;
            m_sheetEditor->setNewRowMaterial(id.toStdString());
        }
    });
    if (auto* app = qobject_cast<Application*>(QCoreApplication::instance()))
        connect(app, &Application::terminationRequested, this, [this] { m_terminating = true; });
    createMenus();
    restoreSettings();
    // The sheet's document owns the profile both judge by: a new sheet takes the
    // remembered one; whatever changes the sheet's (a choice in the assistant, an
    // undo, a file opened) is brought to the assistant.
    m_sheetEditor->setProfile(m_profileId.toStdString());
    m_sheetEditor->setNewRowMaterial(m_materialId.toStdString());
    connect(m_sheetEditor->document(), &SheetDocument::profileChanged, this, [this] {
        const sheet::Sheet& sheet = m_sheetEditor->model()->sheet();
        const QString id = QString::fromStdString(sheet.profileId());
        if (!m_assistant) {
            m_profileId = id;
            return;
        }
        // Only values that differ: rewriting the editor's boxes would disturb typing.
        if (sheet.customLimits() && customLimits(m_assistant->customProfile()) != *sheet.customLimits())
            m_assistant->setCustomProfile(sheet.customLimits()->profile());
        m_assistant->setProfileId(id);
    });
}

MainWindow::~MainWindow()
{
    // The assistant listens to the form's fields: it goes first.
    delete m_assistant;
    delete m_circuitDock;
    delete m_sheetDock;
}

AssistantDock* MainWindow::assistant() const { return m_assistant; }

SheetDock* MainWindow::sheetDock() const { return m_sheetDock; }

CircuitDock* MainWindow::circuitDock() const { return m_circuitDock; }

void MainWindow::createMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    const QList<QAction*> fileActions = m_sheetEditor->fileActions();
    file->addActions(fileActions.mid(0, 2));
    file->addMenu(m_sheetEditor->recentMenu());
    file->addSeparator();
    file->addActions(fileActions.mid(2));
    file->addSeparator();
    QMenu* exports = file->addMenu(QStringLiteral("导出(&E)"));
    exports->setObjectName(QStringLiteral("exportMenu"));
    exports->addActions(m_sheetEditor->exportActions());
    file->addAction(m_sheetEditor->reportInfoAction());
    file->addAction(m_sheetEditor->printAction());
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("退出(&X)"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("视图(&V)"));
    m_assistantAction = view->addAction(QStringLiteral("设计助手(&D)"));
    m_assistantAction->setObjectName(QStringLiteral("assistantAction"));
    m_assistantAction->setCheckable(true);
    m_assistantAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(m_assistantAction, &QAction::triggered, this, &MainWindow::showAssistant);
    m_sheetAction = view->addAction(QStringLiteral("计算表(&S)"));
    m_sheetAction->setObjectName(QStringLiteral("sheetAction"));
    m_sheetAction->setCheckable(true);
    m_sheetAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(m_sheetAction, &QAction::triggered, this, &MainWindow::showSheet);
    m_circuitAction = view->addAction(QStringLiteral("环路(&C)"));
    m_circuitAction->setObjectName(QStringLiteral("circuitAction"));
    m_circuitAction->setCheckable(true);
    m_circuitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    m_circuitAction->setToolTip(QStringLiteral("管段树、环路、分支平衡与系统图"));
    connect(m_circuitAction, &QAction::triggered, this, &MainWindow::showCircuit);

    // The sheet's row actions are there from the start; the sheet's editor exists
    // before its dock, which an action that needs it opens.
    m_sheetMenu = menuBar()->addMenu(QStringLiteral("计算表(&S)"));
    m_sheetMenu->setObjectName(QStringLiteral("sheetMenu"));
    m_sheetMenu->addActions(m_sheetEditor->rowActions());

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    QAction* manual = help->addAction(QStringLiteral("使用说明(&M)"));
    manual->setObjectName(QStringLiteral("helpAction"));
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this, &MainWindow::showHelp);
    QAction* about = help->addAction(QStringLiteral("关于(&A)"));
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, &MainWindow::showAbout);
}

AssistantDock* MainWindow::ensureAssistant()
{
    if (m_assistant)
        return m_assistant;
    m_assistant = new AssistantDock(m_form, this);
    const auto settings = settings::open();
    if (readable(*settings)) {
        const QVariant custom = settings->value(kAssistantCustom);
        if (custom.isValid()) {
            const QVariantList v = custom.toList();
            if (v.size() == 4) {
                design::LimitsProfile p = m_assistant->customProfile();
                for (std::size_t i = 0; i < p.maxVelocity.size(); ++i)
                    p.maxVelocity[i] = (i < 6 ? v[0] : v[1]).toDouble();
                p.maxSpecificLoss = v[2].toDouble();
                p.economicLow = v[3].toDouble() > 0 ? std::optional<double>(v[3].toDouble()) : std::nullopt;
                p.economicHigh.reset();
                if (p.maxVelocity.front() > 0 && p.maxVelocity.back() > 0 && p.maxSpecificLoss > 0)
                    m_assistant->setCustomProfile(p);
            }
        }
    }
    m_assistant->setProfileId(m_profileId);
    m_assistant->setMaterialId(m_materialId);
    m_assistant->hide();
    addDockWidget(m_area, m_assistant);
    if (m_floating) {
        m_assistant->setFloating(true);
        m_assistant->restoreGeometry(m_floatingGeometry);
    }
    restoreDockWidget(m_assistant);
    connect(m_assistant, &QDockWidget::visibilityChanged, this, &MainWindow::fitCorner);
    connect(m_assistant, &QDockWidget::topLevelChanged, this, &MainWindow::fitCorner);
    // A row added to the sheet takes the material the assistant sizes in.
    connect(m_assistant, &AssistantDock::materialChanged, this, [this] {
        m_materialId = m_assistant->materialId();
        m_sheetEditor->setNewRowMaterial(m_materialId.toStdString());
    });
    // The sheet's custom values, where it has them, are the ones the assistant shows.
    if (const auto& custom = m_sheetEditor->model()->sheet().customLimits())
        m_assistant->setCustomProfile(custom->profile());
    connect(m_assistant, &AssistantDock::profileChanged, this, [this] {
        m_profileId = m_assistant->profileId();
        const bool custom = m_profileId == QLatin1String(AssistantDock::kCustomProfileId);
        m_sheetEditor->setProfile(m_profileId.toStdString(),
            custom ? std::optional(customLimits(m_assistant->customProfile())) : std::nullopt);
    });
    // The dock's own close button and the menu entry stay in step.
    connect(m_assistant->toggleViewAction(), &QAction::toggled, m_assistantAction, &QAction::setChecked);
    return m_assistant;
}

void MainWindow::showAssistant(bool show)
{
    if (!show && !m_assistant)
        return;
    AssistantDock* dock = ensureAssistant();
    dock->setVisible(show);
    m_assistantAction->setChecked(show);
    fitCorner();
    if (show) {
        growToFit();
        placeSheet();
    }
}

SheetDock* MainWindow::ensureSheet()
{
    if (m_sheetDock)
        return m_sheetDock;
    m_sheetDock = new SheetDock(m_sheetEditor->model(), m_sheetEditor->rowActions(), this);
    m_sheetDock->hide();
    addDockWidget(Qt::BottomDockWidgetArea, m_sheetDock);
    m_sheetPlaced = restoreDockWidget(m_sheetDock);
    connect(m_sheetDock, &QDockWidget::visibilityChanged, this, &MainWindow::fitCorner);
    connect(m_sheetDock, &QDockWidget::topLevelChanged, this, &MainWindow::fitCorner);
    m_sheetEditor->setDock(m_sheetDock);
    connect(m_sheetDock->toggleViewAction(), &QAction::toggled, m_sheetAction, &QAction::setChecked);
    return m_sheetDock;
}

void MainWindow::showSheet(bool show)
{
    if (!show && !m_sheetDock)
        return;
    SheetDock* dock = ensureSheet();
    dock->setVisible(show);
    m_sheetAction->setChecked(show);
    fitCorner();
    if (show) {
        growToFit();
        if (!m_sheetPlaced)
            placeSheet();
    }
}

CircuitDock* MainWindow::ensureCircuit()
{
    if (m_circuitDock)
        return m_circuitDock;
    m_circuitDock = new CircuitDock(m_sheetEditor->document(), this);
    m_circuitDock->hide();
    if (const auto settings = settings::open(); readable(*settings)) {
        const int tab = settings->value(kCircuitTab, kCircuitTabDefault).toInt();
        if (tab >= 0 && tab < m_circuitDock->tabs()->count())
            m_circuitDock->tabs()->setCurrentIndex(tab);
    }
    // Beside the form, where the assistant goes too: the two share it as tabs.
    addDockWidget(Qt::RightDockWidgetArea, m_circuitDock);
    if (!restoreDockWidget(m_circuitDock) && m_assistant && !m_assistant->isHidden() &&
        !m_assistant->isFloating() && dockWidgetArea(m_assistant) == Qt::RightDockWidgetArea)
        tabifyDockWidget(m_assistant, m_circuitDock);
    connect(m_circuitDock, &QDockWidget::visibilityChanged, this, &MainWindow::fitCorner);
    connect(m_circuitDock, &QDockWidget::topLevelChanged, this, &MainWindow::fitCorner);
    // A loop, branch or section chosen in the view: its rows selected in the sheet.
    connect(m_circuitDock, &CircuitDock::rowsSelected, this, [this](const std::vector<std::size_t>& rows) {
        showSheet(true);
        m_sheetDock->selectRows(rows);
    });
    connect(m_circuitDock->toggleViewAction(), &QAction::toggled, m_circuitAction, &QAction::setChecked);
    return m_circuitDock;
}

void MainWindow::showCircuit(bool show)
{
    if (!show && !m_circuitDock)
        return;
    CircuitDock* dock = ensureCircuit();
    dock->setVisible(show);
    if (show)
        dock->raise();
    m_circuitAction->setChecked(show);
    fitCorner();
    if (show) {
        growToFit();
        placeSheet();
    }
}

void MainWindow::fitCorner()
{
    // Without an open docked dock the window is the form and the menu bar.
    const auto docked = [this](
                            QDockWidget* dock) { return dock && !dock->isHidden() && !dock->isFloating(); };
    const bool anyDock = docked(m_assistant) || docked(m_sheetDock) || docked(m_circuitDock);
    m_corner->setMaximumSize(anyDock ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : m_form->size());
    if (anyDock == (layout()->sizeConstraint() != QLayout::SetFixedSize))
        return;
    if (anyDock) {
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        // What the fixed size set; the layout sets its own minimum again.
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
    } else {
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    }
}

void MainWindow::growToFit()
{
    // A dock shown in a window too small for it: the window takes the screen's room.
    // The sheet's columns and the assistant's sizing table want more than any size
    // hint says, and the form keeps its size in the corner whatever the window's.
    if (isMaximized() || isFullScreen() || !isVisible())
        return;
    QSize wanted = sizeHint().expandedTo(size());
    if (const QScreen* s = screen()) {
        const QSize frame = frameGeometry().size() - geometry().size();
        const QRect room = s->availableGeometry();
        wanted = wanted.expandedTo(room.size() - frame).boundedTo(room.size() - frame).expandedTo(size());
        if (wanted != size()) {
            resize(wanted);
            // Kept whole on the screen: the grown window moves up and left as far as needed.
            QRect frameRect = frameGeometry();
            frameRect.moveRight(std::min(frameRect.right(), room.right()));
            frameRect.moveBottom(std::min(frameRect.bottom(), room.bottom()));
            frameRect.moveLeft(std::max(frameRect.left(), room.left()));
            frameRect.moveTop(std::max(frameRect.top(), room.top()));
            move(frameRect.topLeft());
        }
        return;
    }
    if (wanted != size())
        resize(wanted);
}

void MainWindow::placeSheet()
{
    // The form keeps its size; the docks share the rest: the assistant the width
    // beside the form, the sheet the height below the row the form and the
    // assistant share, and never less than their own minimum.
    for (QDockWidget* dock :
        {static_cast<QDockWidget*>(m_assistant), static_cast<QDockWidget*>(m_circuitDock)}) {
        if (!dock || dock->isHidden() || dock->isFloating())
            continue;
        const Qt::DockWidgetArea area = dockWidgetArea(dock);
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
            resizeDocks({dock}, {std::max(width() - m_form->width(), dock->minimumSizeHint().width())},
                Qt::Horizontal);
    }
    if (!m_sheetDock || m_sheetDock->isHidden() || m_sheetDock->isFloating() ||
        dockWidgetArea(m_sheetDock) != Qt::BottomDockWidgetArea)
        return;
    // With the 环路 view beside the form, the row above takes up to half the height:
    // its drawing and tables need it more than the sheet's empty rows do.
    const bool circuitBeside = m_circuitDock && !m_circuitDock->isHidden() && !m_circuitDock->isFloating() &&
        (dockWidgetArea(m_circuitDock) == Qt::RightDockWidgetArea ||
            dockWidgetArea(m_circuitDock) == Qt::LeftDockWidgetArea);
    const int top =
        std::max({kTopRowHeight, m_form->height(), circuitBeside ? (height() - menuBar()->height()) / 2 : 0});
    const int available = height() - menuBar()->height() - top;
    resizeDocks({m_sheetDock}, {std::max(available, m_sheetDock->minimumSizeHint().height())}, Qt::Vertical);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A window made larger or smaller gives the difference to the docks, once the
    // layout has taken the new size.
    QTimer::singleShot(0, this, &MainWindow::placeSheet);
}

void MainWindow::updateTitle()
{
    // Without a file the window keeps the form's caption.
    if (m_sheetEditor->filePath().isEmpty()) {
        setWindowTitle(m_form->windowTitle());
        setWindowModified(false);
        return;
    }
    setWindowTitle(QFileInfo(m_sheetEditor->filePath()).fileName() + QStringLiteral("[*]"));
    setWindowModified(m_sheetEditor->isModified());
}

void MainWindow::showHelp()
{
    auto* dialog = findChild<HelpDialog*>();
    if (!dialog)
        dialog = new HelpDialog(this);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, QStringLiteral("关于"),
        QStringLiteral("<h3>热水采暖管道水力计算</h3>"
                       "<p>HEAT PIPE LINES CALCULATION（pipecalc）版本 %1</p>"
                       "<p>根据供回水温度和热负荷计算流量，根据管径、密度、粗糙度、管长和局部阻力系数"
                       "计算流速、比摩阻和管段压降；设计助手按设计限值推荐管径。</p>"
                       "<p>本程序是自由软件，按 GNU 通用公共许可证第 3 版或（由您选择）任何更新版本"
                       "（GPL-3.0-or-later）的条款发布，不提供任何担保。</p>")
            .arg(QStringLiteral(PIPECALC_VERSION)));
}

void MainWindow::restoreSettings()
{
    const auto settings = settings::open();
    // An unreadable file gives the first-start defaults; it is never fatal.
    if (!readable(*settings))
        return;
    // Booleans as QSettings writes them; anything else is false, and a key never
    // written takes its default.
    auto flag = [&](const QString& key, bool fallback) {
        const QVariant value = settings->value(key);
        return value.isValid() ? value.toString() == QLatin1String("true") : fallback;
    };
    m_profileId = settings->value(kAssistantProfile).toString();
    m_materialId = settings->value(kAssistantMaterial, kAssistantMaterialDefault).toString();
    m_area = dockArea(settings->value(kAssistantArea, int(kAssistantAreaDefault)).toInt());
    m_floating = flag(kAssistantFloating, kAssistantFloatingDefault);
    m_floatingGeometry = settings->value(kAssistantGeometry).toByteArray();
    const bool sized = restoreGeometry(settings->value(kWindowGeometry).toByteArray());
    // Where the docks were and how large, applied as each is created.
    restoreState(settings->value(kWindowState).toByteArray());
    if (flag(kAssistantOpen, kAssistantOpenDefault))
        showAssistant(true);
    if (flag(kSheetOpen, kSheetOpenDefault))
        showSheet(true);
    if (flag(kCircuitOpen, kCircuitOpenDefault))
        showCircuit(true);
    // Settings of an earlier version open a dock without giving the window a size: once
    // shown, the window grows to the screen's room, as when a dock is opened by hand.
    const auto docked = [](const QDockWidget* dock) {
        return dock && !dock->isHidden() && !dock->isFloating();
    };
    if (!sized && (docked(m_assistant) || docked(m_sheetDock) || docked(m_circuitDock)))
        QTimer::singleShot(0, this, &MainWindow::growToFit);
}

void MainWindow::saveSettings() const
{
    const auto settings = settings::open();
    // A file that cannot be read is left as it is (a folder in its place, say)
    // unless it merely holds garbage, which the new settings replace.
    settings->contains(kAssistantOpen);
    if (settings->status() == QSettings::AccessError)
        return;
    const bool open = m_assistant && !m_assistant->isHidden();
    settings->setValue(kAssistantOpen, open);
    settings->setValue(kSheetOpen, m_sheetDock && !m_sheetDock->isHidden());
    // Open also while it waits behind the assistant's tab.
    settings->setValue(kCircuitOpen, m_circuitDock && m_circuitAction->isChecked());
    if (m_circuitDock)
        settings->setValue(kCircuitTab, m_circuitDock->tabs()->currentIndex());
    settings->setValue(kWindowGeometry, saveGeometry());
    settings->setValue(kWindowState, saveState());
    if (m_assistant) {
        settings->setValue(kAssistantArea, int(dockWidgetArea(m_assistant)));
        settings->setValue(kAssistantFloating, m_assistant->isFloating());
        settings->setValue(kAssistantGeometry, m_assistant->saveGeometry());
        m_profileId.isEmpty() ? settings->remove(kAssistantProfile)
                              : settings->setValue(kAssistantProfile, m_profileId);
        settings->setValue(kAssistantMaterial, m_assistant->materialId());
        const design::LimitsProfile& c = m_assistant->customProfile();
        settings->setValue(kAssistantCustom,
            QVariantList{
                c.maxVelocity.front(), c.maxVelocity.back(), c.maxSpecificLoss, c.economicLow.value_or(0)});
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A session that ends asks nothing: the sheet goes to the recovery file.
    if (!m_terminating && !m_sheetEditor->maybeClose()) {
        event->ignore();
        return;
    }
    m_sheetEditor->closed(m_terminating);
    saveSettings();
    QMainWindow::closeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::Close) {
        // The form stays; the window it sits in closes, as the form alone would.
        event->ignore();
        close();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
