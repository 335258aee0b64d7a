#include "ui/sheet/sheet_editor.h"

#include "design/limits.h"
#include "sheet/csv.h"
#include "sheet/sheet_file.h"
#include "ui/prompt.h"
#include "ui/sheet/sheet_commands.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_model.h"
#include "ui/sheet/sheet_report.h"
#include "ui/sheet/window_files.h"

#ifdef PIPECALC_HAVE_XLSX
#include "sheet/xlsx_export.h"
#endif

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QUndoStack>

#include <filesystem>

namespace {

// Unsaved changes reach the recovery file within this time of the first of them.
constexpr int kRecoveryDelayMs = 1000;

const QString kSheetFilter = QStringLiteral("计算表 (*.pipecalc)");

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

} // namespace

SheetEditor::SheetEditor(QWidget* form, QWidget* window)
    : QObject(window)
    , m_form(form)
    , m_window(window)
    , m_model(new SheetModel(this))
    , m_stack(new QUndoStack(this))
{
    m_model->setUndoStack(m_stack);
    createActions();
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(kRecoveryDelayMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this, &SheetEditor::updateRecovery);
    // Not restarted by later edits: a steady stream of edits still reaches the file in time.
    connect(m_stack, &QUndoStack::indexChanged, this, [this] {
        if (!m_recoveryTimer.isActive())
            m_recoveryTimer.start();
    });
    connect(m_stack, &QUndoStack::cleanChanged, this, [this] {
        if (!m_recoveryTimer.isActive())
            m_recoveryTimer.start();
        emit titleChanged();
    });
}

SheetEditor::~SheetEditor() = default;

bool SheetEditor::isModified() const { return !m_stack->isClean(); }

QAction* SheetEditor::makeAction(const QString& text, const char* name, const QKeySequence& shortcut)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

QAction* SheetEditor::action(const char* objectName) const
{
    return findChild<QAction*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
}

void SheetEditor::createActions()
{
    QAction* add =
        makeAction(QStringLiteral("添加当前管段(&A)"), "sheetAddAction", Qt::CTRL | Qt::Key_Return);
    connect(add, &QAction::triggered, this, &SheetEditor::addFromForm);
    QAction* replace = makeAction(QStringLiteral("用当前管段替换所选行(&E)"), "sheetReplaceAction",
        Qt::CTRL | Qt::SHIFT | Qt::Key_Return);
    connect(replace, &QAction::triggered, this, &SheetEditor::replaceFromForm);
    QAction* recall = makeAction(QStringLiteral("调入表单(&L)"), "sheetRecallAction", Qt::CTRL | Qt::Key_L);
    connect(recall, &QAction::triggered, this, &SheetEditor::recallSelected);
    QAction* remove = makeAction(QStringLiteral("删除所选行(&D)"), "sheetDeleteAction", Qt::Key_Delete);
    connect(remove, &QAction::triggered, this, &SheetEditor::deleteSelected);
    QAction* up = makeAction(QStringLiteral("上移(&U)"), "sheetMoveUpAction", Qt::CTRL | Qt::Key_Up);
    connect(up, &QAction::triggered, this, [this] { moveSelected(-1); });
    QAction* down = makeAction(QStringLiteral("下移(&N)"), "sheetMoveDownAction", Qt::CTRL | Qt::Key_Down);
    connect(down, &QAction::triggered, this, [this] { moveSelected(+1); });
    QAction* undo = m_stack->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("sheetUndoAction"));
    undo->setShortcut(Qt::CTRL | Qt::Key_Z);
    QAction* redo = m_stack->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("sheetRedoAction"));
    redo->setShortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    auto separator = [this] {
        auto* s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    // Delete and the moves act in the table only: elsewhere a key must never delete rows.
    for (QAction* a : {remove, up, down})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_rowActions = {add, replace, recall, separator(), remove, up, down, separator(), undo, redo};
    m_windowActions = {add, replace, recall, undo, redo};

    QAction* fileNew = makeAction(QStringLiteral("新建(&N)"), "fileNewAction", QKeySequence::New);
    connect(fileNew, &QAction::triggered, this, &SheetEditor::newSheet);
    QAction* open = makeAction(QStringLiteral("打开(&O)…"), "fileOpenAction", QKeySequence::Open);
    connect(open, &QAction::triggered, this, &SheetEditor::openDialog);
    QAction* saveAction = makeAction(QStringLiteral("保存(&S)"), "fileSaveAction", QKeySequence::Save);
    connect(saveAction, &QAction::triggered, this, &SheetEditor::save);
    QAction* saveAsAction =
        makeAction(QStringLiteral("另存为(&A)…"), "fileSaveAsAction", Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    connect(saveAsAction, &QAction::triggered, this, &SheetEditor::saveAs);
    m_fileActions = {fileNew, open, saveAction, saveAsAction};

    QAction* xlsx = makeAction(QStringLiteral("Excel 工作簿(&X)…"), "exportXlsxAction");
    connect(xlsx, &QAction::triggered, this, [this] { exportDialog(ExportFormat::Xlsx); });
#ifndef PIPECALC_HAVE_XLSX
    xlsx->setEnabled(false);
#endif
    QAction* csv = makeAction(QStringLiteral("CSV 文件(&C)…"), "exportCsvAction");
    connect(csv, &QAction::triggered, this, [this] { exportDialog(ExportFormat::Csv); });
    QAction* pdf = makeAction(QStringLiteral("PDF 计算书(&P)…"), "exportPdfAction");
    connect(pdf, &QAction::triggered, this, [this] { exportDialog(ExportFormat::Pdf); });
    m_exportActions = {xlsx, csv, pdf};
    m_print = makeAction(QStringLiteral("打印(&P)…"), "printAction", QKeySequence::Print);
    connect(m_print, &QAction::triggered, this, &SheetEditor::print);

    m_recentMenu = new QMenu(QStringLiteral("最近打开(&R)"), m_window);
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &SheetEditor::fillRecentMenu);
    updateActions();
}

void SheetEditor::fillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList files = window_files::recentFiles();
    if (files.isEmpty()) {
        m_recentMenu->addAction(QStringLiteral("（无）"))->setEnabled(false);
        return;
    }
    int n = 0;
    for (const QString& file : files) {
        QAction* a =
            m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(file).fileName()));
        a->setToolTip(file);
        connect(a, &QAction::triggered, this, [this, file] { openFile(file); });
    }
}

void SheetEditor::setDock(SheetDock* dock)
{
    m_dock = dock;
    connect(dock->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &SheetEditor::updateActions);
    connect(dock, &SheetDock::rowActivated, this, &SheetEditor::recall);
    updateActions();
}

void SheetEditor::updateActions()
{
    const bool selected = m_dock && !m_dock->selectedRows().empty();
    for (const char* name : {"sheetReplaceAction", "sheetRecallAction", "sheetDeleteAction",
             "sheetMoveUpAction", "sheetMoveDownAction"})
        action(name)->setEnabled(selected);
}

sheet::RowInputs SheetEditor::formInputs() const
{
    auto text = [this](const char* name) -> std::string {
        if (auto* edit = m_form->findChild<QLineEdit*>(QLatin1String(name)))
            return edit->text().toStdString();
        if (auto* box = m_form->findChild<QComboBox*>(QLatin1String(name)))
            return box->currentText().toStdString();
        return {};
    };
    sheet::RowInputs in;
    in.supplyTemperature = text("Textt1");
    in.returnTemperature = text("Textt2");
    in.load = text("Textload1");
    in.flow = text("Textf");
    in.diameter = text("ComD");
    in.density = text("Textr");
    in.roughness = text("textk");
    in.length = text("Textlen");
    in.coefficient = text("Textr1");
    in.runCount = text("Comll");
    return in;
}

void SheetEditor::addFromForm()
{
    sheet::Row row;
    row.label = std::to_string(m_model->sheet().size() + 1);
    row.inputs = formInputs();
    row.material = m_newRowMaterial;
    const std::size_t at = m_model->sheet().size();
    m_stack->push(new InsertRowsCommand(m_model, at, {std::move(row)}, QStringLiteral("添加管段")));
    emit showRequested();
    if (m_dock)
        m_dock->selectRow(at);
}

void SheetEditor::replaceFromForm()
{
    if (!m_dock)
        return;
    const auto current = m_dock->currentRow();
    if (!current)
        return;
    sheet::Row row;
    row.label = m_model->sheet().row(*current).label;
    row.material = m_model->sheet().row(*current).material;
    row.inputs = formInputs();
    if (row.inputs == m_model->sheet().row(*current).inputs)
        return;
    m_stack->push(new ReplaceRowCommand(m_model, *current, std::move(row)));
}

void SheetEditor::recallSelected()
{
    if (!m_dock)
        return;
    if (const auto current = m_dock->currentRow())
        recall(*current);
}

void SheetEditor::recall(std::size_t index)
{
    if (index >= m_model->sheet().size())
        return;
    const sheet::Row& row = m_model->sheet().row(index);
    const sheet::RowInputs& in = row.inputs;
    emit materialRecalled(
        QString::fromStdString(row.material.empty() ? std::string(design::kDefaultSeriesId) : row.material));
    auto edit = [this](const char* name) { return m_form->findChild<QLineEdit*>(QLatin1String(name)); };
    auto box = [this](const char* name) { return m_form->findChild<QComboBox*>(QLatin1String(name)); };
    auto put = [](QLineEdit* field, const std::string& text) {
        if (field)
            field->setText(QString::fromStdString(text));
    };
    // The two boxes' edit texts start no calculation; the fields after them do,
    // each with every text written before it.
    if (QComboBox* runs = box("Comll"))
        runs->setEditText(QString::fromStdString(in.runCount));
    if (QComboBox* diameter = box("ComD"))
        diameter->setEditText(QString::fromStdString(in.diameter));
    put(edit("Textr"), in.density);
    put(edit("textk"), in.roughness);
    put(edit("Textlen"), in.length);
    put(edit("Textr1"), in.coefficient);
    // The temperatures and the load derive the flow and overwrite the flow field ...
    put(edit("Textt1"), in.supplyTemperature);
    put(edit("Textt2"), in.returnTemperature);
    put(edit("Textload1"), in.load);
    // ... so the row's own flow goes in last: its typed flow, or the derived one.
    QLineEdit* flow = edit("Textf");
    if (!flow)
        return;
    const std::string& target = !blank(in.flow) || row.outcome.flow.empty() ? in.flow : row.outcome.flow;
    const QString text = QString::fromStdString(target);
    if (flow->text() != text) {
        flow->setText(text);
    } else {
        // Writing the same text raises no change, yet the diameter or the run count
        // may be new: the hydraulics must run once with all the row's texts.
        emit flow->textChanged(text);
    }
    flow->setCursorPosition(0);
}

void SheetEditor::deleteSelected()
{
    if (!m_dock)
        return;
    const auto rows = m_dock->selectedRows();
    if (rows.empty())
        return;
    m_stack->push(new RemoveRowsCommand(m_model, rows));
    if (!m_model->sheet().empty())
        m_dock->selectRow(std::min(rows.front(), m_model->sheet().size() - 1));
}

void SheetEditor::moveSelected(int step)
{
    if (!m_dock)
        return;
    const auto current = m_dock->currentRow();
    if (!current)
        return;
    const std::size_t from = *current;
    if ((step < 0 && from == 0) || (step > 0 && from + 1 >= m_model->sheet().size()))
        return;
    // Moving means the sheet's own order, not a sorted view of it.
    m_dock->unsort();
    const std::size_t to = step < 0 ? from - 1 : from + 1;
    m_stack->push(new MoveRowCommand(m_model, from, to));
    m_dock->selectRow(to);
}

void SheetEditor::setProfile(const std::string& profileId)
{
    const auto profiles = design::builtinProfiles();
    if (profileId == m_model->sheet().profileId() || !design::findProfile(profiles, profileId))
        return;
    if (m_model->sheet().empty() && m_path.isEmpty() && m_stack->count() == 0) {
        m_model->setSheetProfile(profileId);
        return;
    }
    m_stack->push(new SetProfileCommand(m_model, profileId));
}

void SheetEditor::setDocument(sheet::Sheet sheet, const QString& path, bool modified)
{
    m_model->replaceSheet(std::move(sheet));
    m_stack->clear();
    if (modified)
        m_stack->resetClean();
    m_path = path;
    updateActions();
    emit titleChanged();
}

QString SheetEditor::displayName() const
{
    return m_path.isEmpty() ? QStringLiteral("未命名计算表") : QFileInfo(m_path).fileName();
}

bool SheetEditor::maybeSave(const QString& title)
{
    if (!isModified())
        return true;
    const auto answer = prompt::question(m_window, title,
        QStringLiteral("计算表“%1”已修改，是否保存修改？").arg(displayName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

bool SheetEditor::newSheet()
{
    if (!maybeSave(QStringLiteral("新建计算表")))
        return false;
    setDocument(sheet::Sheet(m_model->sheet().profileId()), {}, false);
    return true;
}

bool SheetEditor::openFile(const QString& path)
{
    if (!maybeSave(QStringLiteral("打开计算表")))
        return false;
    sheet::ReadResult result = window_files::read(path, m_model->sheet().profileId());
    if (!result) {
        if (result.error().kind == sheet::ReadErrorKind::NotFound)
            window_files::removeRecentFile(path);
        prompt::warning(
            m_window, QStringLiteral("打开计算表"), QString::fromStdString(result.error().messageZh()));
        return false;
    }
    // A CSV file gives rows, not a sheet file: it is saved as a new one.
    const bool imported = QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    setDocument(
        std::move(result).sheet(), imported ? QString() : QFileInfo(path).absoluteFilePath(), imported);
    if (!imported)
        window_files::addRecentFile(path);
    emit showRequested();
    return true;
}

void SheetEditor::openDialog()
{
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("打开计算表"),
        QFileInfo(m_path).absolutePath(), kSheetFilter + QStringLiteral(";;CSV 文件 (*.csv)"));
    if (!path.isEmpty())
        openFile(path);
}

bool SheetEditor::save()
{
    if (m_path.isEmpty())
        return saveAs();
    return saveTo(m_path);
}

bool SheetEditor::saveAs()
{
    QFileDialog dialog(
        m_window, QStringLiteral("另存为"), m_path.isEmpty() ? QString() : m_path, kSheetFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pipecalc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().front());
}

bool SheetEditor::saveTo(const QString& path)
{
    if (const auto error = sheet::saveSheetFile(m_model->sheet(), fsPath(path))) {
        prompt::warning(m_window, QStringLiteral("保存计算表"), QString::fromStdString(error->messageZh()));
        return false;
    }
    m_model->recordResults();
    m_path = QFileInfo(path).absoluteFilePath();
    m_stack->setClean();
    window_files::addRecentFile(m_path);
    dropRecovery();
    emit titleChanged();
    return true;
}

QString SheetEditor::exportTo(ExportFormat format, const QString& path) const
{
    const sheet::Sheet& sheet = m_model->sheet();
    std::optional<sheet::WriteError> error;
    switch (format) {
    case ExportFormat::Xlsx:
#ifdef PIPECALC_HAVE_XLSX
        error = sheet::saveXlsxFile(sheet, fsPath(path));
#else
        return QStringLiteral("本程序构建时未包含 Excel 导出");
#endif
        break;
    case ExportFormat::Csv:
        error = sheet::saveCsvFile(sheet, fsPath(path));
        break;
    case ExportFormat::Pdf: {
        const QString reason =
            sheet_report::writePdf(sheet, m_path.isEmpty() ? QString() : displayName(), path);
        if (!reason.isEmpty())
            return QStringLiteral("无法保存“%1”：%2").arg(QFileInfo(path).fileName(), reason);
        return {};
    }
    }
    return error ? QString::fromStdString(error->messageZh()) : QString();
}

void SheetEditor::exportDialog(ExportFormat format)
{
    const char* suffix = format == ExportFormat::Xlsx ? "xlsx" : format == ExportFormat::Csv ? "csv" : "pdf";
    const QString filter = format == ExportFormat::Xlsx ? QStringLiteral("Excel 工作簿 (*.xlsx)")
        : format == ExportFormat::Csv                   ? QStringLiteral("CSV 文件 (*.csv)")
                                                        : QStringLiteral("PDF 文件 (*.pdf)");
    QString suggested;
    if (!m_path.isEmpty()) {
        const QFileInfo info(m_path);
        suggested = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') +
            QLatin1String(suffix);
    }
    QFileDialog dialog(m_window, QStringLiteral("导出"), suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QLatin1String(suffix));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString error = exportTo(format, dialog.selectedFiles().front());
    if (!error.isEmpty())
        prompt::warning(m_window, QStringLiteral("导出"), error);
}

void SheetEditor::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet_report::kTitle);
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    sheet_report::render(m_model->sheet(), m_path.isEmpty() ? QString() : displayName(),
        QDateTime::currentDateTime(), &printer);
}

bool SheetEditor::maybeClose() { return maybeSave(QStringLiteral("退出")); }

void SheetEditor::closed(bool terminating)
{
    m_recoveryTimer.stop();
    if (terminating)
        updateRecovery();
    else
        dropRecovery();
}

void SheetEditor::dropRecovery()
{
    // Another session's file (one still running, say) is left alone.
    if (m_ownsRecovery)
        window_files::removeRecovery();
    m_ownsRecovery = false;
}

void SheetEditor::updateRecovery()
{
    m_recoveryTimer.stop();
    if (!isModified()) {
        dropRecovery();
        return;
    }
    m_ownsRecovery = true;
    const QString error = window_files::writeRecovery(m_model->sheet());
    if (!error.isEmpty())
        qWarning("recovery file not written: %s", qUtf8Printable(error));
}

void SheetEditor::offerRecovery()
{
    if (!window_files::recoveryExists())
        return;
    sheet::ReadResult result =
        window_files::read(window_files::recoveryPath(), std::string(sheet::kDefaultProfileId));
    if (!result) {
        qWarning("recovery file not read: %s", result.error().messageEn().c_str());
        m_ownsRecovery = true;
        dropRecovery();
        return;
    }
    const auto answer = prompt::question(m_window, QStringLiteral("恢复计算表"),
        QStringLiteral("上次退出时有未保存的计算表（%1 个管段），已自动保存在恢复文件中。是否恢复？")
            .arg(result.sheet().size()),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    m_ownsRecovery = true;
    if (answer != QMessageBox::Yes) {
        dropRecovery();
        return;
    }
    setDocument(std::move(result).sheet(), {}, true);
    emit showRequested();
}
