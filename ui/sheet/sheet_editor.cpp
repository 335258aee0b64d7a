/*
 * Sits between the main window, the input form and one SheetDocument. It owns the actions for
 * rows, files, exports and printing, turns each of them into calls on the document, and shows the
 * document's refusals as warnings. New rows are built from the form's fields, and a stored row can
 * be recalled into the form. The dock, once given through setDock, supplies the selection and the
 * current row; its selection changes and every sheet change re-run updateActions to enable or
 * disable actions. Opening, creating or closing first offers to save unsaved changes, then
 * replaces the document through setDocument and updates the recent-files list. offerRecovery walks
 * the recovery files left by earlier sessions and can restore one as a modified document.
 */
#include "ui/sheet/sheet_editor.h"

#include "design/limits.h"
#include "sheet/csv.h"
#include "sheet/sheet_file.h"
#include "ui/form/form1.h"
#include "ui/prompt.h"
#include "ui/sheet/recovery_files.h"
#include "ui/sheet/report_info_dialog.h"
#include "ui/sheet/sheet_dock.h"
#include "ui/sheet/sheet_document.h"
#include "ui/sheet/sheet_model.h"
#include "ui/sheet/sheet_report.h"
#include "ui/sheet/window_files.h"

#ifdef PIPECALC_HAVE_XLSX
#include "sheet/xlsx_export.h"
#endif

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QTableView>
#include <QUndoStack>

#include <filesystem>

namespace {

// Shared by the open and save dialogs. The open dialog adds a CSV entry to it.
const QString kSheetFilter = QStringLiteral("计算表 (*.pipecalc)");

// toStdU16String keeps non-ASCII path characters intact on their way into std::filesystem, without
// passing them through a local 8-bit encoding.
std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// The sheet library keeps its texts as UTF-8 std::string. These two helpers convert at the
// boundary with Qt, and qs passes the byte count explicitly.
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }
QString qs(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

// m_document is created in the initializer list because createActions() already asks it for the
// undo stack.
SheetEditor::SheetEditor(Form1* form, QWidget* window)
    : QObject(window)
    , m_form(form)
    , m_window(window)
    , m_document(new SheetDocument(this))
{
    createActions();
    connect(m_document, &SheetDocument::titleChanged, this, &SheetEditor::titleChanged);
    connect(m_document, &SheetDocument::refused, this,
        [this](const QString& reason) { prompt::warning(m_window, QStringLiteral("修改计算表"), reason); });
}

SheetEditor::~SheetEditor() = default;

SheetModel* SheetEditor::model() const { return m_document->model(); }

QUndoStack* SheetEditor::undoStack() const { return m_document->undoStack(); }

const QString& SheetEditor::filePath() const { return m_document->filePath(); }

bool SheetEditor::isModified() const { return m_document->isModified(); }

// The object name is what action() looks up later. An empty key sequence leaves the action without
// a shortcut.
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
    // Only direct children are searched. Every named action here, the undo and redo actions
    // included, is created with this object as parent.
    return findChild<QAction*>(QLatin1String(objectName), Qt::FindDirectChildrenOnly);
}

void SheetEditor::createActions()
{
    QAction* add =
        makeAction(QStringLiteral("添加当前管段(&A)"), "sheetAddAction", Qt::CTRL | Qt::Key_Return);
    connect(add, &QAction::triggered, this, &SheetEditor::addFromForm);
    QAction* downstream = makeAction(QStringLiteral("添加为所选管段的下游管段(&W)"),
        "sheetAddDownstreamAction", Qt::CTRL | Qt::ALT | Qt::Key_Return);
    connect(downstream, &QAction::triggered, this, &SheetEditor::addDownstreamFromForm);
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
    QAction* autosizeAction = makeAction(QStringLiteral("按限值选定各管段管径(&Z)"), "sheetAutosizeAction");
    autosizeAction->setToolTip(QStringLiteral("按所选限值标准为每个能计算的管段选定推荐管径（可撤销）"));
    connect(autosizeAction, &QAction::triggered, this, &SheetEditor::autosize);
    // Actions made by the stack follow it: they are enabled only when there is something to undo
    // or redo, and their text includes the command's own text.
    QAction* undo = undoStack()->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("sheetUndoAction"));
    undo->setShortcut(Qt::CTRL | Qt::Key_Z);
    QAction* redo = undoStack()->createRedoAction(this, QStringLiteral("重做"));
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
    m_rowActions = {add, downstream, replace, recall, separator(), remove, up, down, separator(),
        autosizeAction, separator(), undo, redo};
    // The window-wide list leaves out delete and the moves, so their table-only shortcuts never
    // act outside the table.
    m_windowActions = {add, downstream, replace, recall, undo, redo};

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
    // Without Excel support the action stays disabled. exportTo also returns a message if it is
    // reached anyway.
    xlsx->setEnabled(false);
#endif
    QAction* csv = makeAction(QStringLiteral("CSV 文件(&C)…"), "exportCsvAction");
    connect(csv, &QAction::triggered, this, [this] { exportDialog(ExportFormat::Csv); });
    QAction* pdf = makeAction(QStringLiteral("PDF 计算书(&P)…"), "exportPdfAction");
    connect(pdf, &QAction::triggered, this, [this] { exportDialog(ExportFormat::Pdf); });
    m_exportActions = {xlsx, csv, pdf};
    m_print = makeAction(QStringLiteral("打印(&P)…"), "printAction", QKeySequence::Print);
    connect(m_print, &QAction::triggered, this, &SheetEditor::print);
    m_reportInfo = makeAction(QStringLiteral("计算书信息(&I)…"), "reportInfoAction");
    connect(m_reportInfo, &QAction::triggered, this, &SheetEditor::editReportInfo);

    m_recentMenu = new QMenu(QStringLiteral("最近打开(&R)"), m_window);
    m_recentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(m_recentMenu, &QMenu::aboutToShow, this, &SheetEditor::fillRecentMenu);
    // At this point no dock is set, so every action that needs a selection or a current row starts
    // disabled.
    updateActions();
}

// The menu is rebuilt each time it is about to show, so it lists the recent files as they are at
// that moment. Each entry carries a number mnemonic: the third file reads "&3 name". Its tooltip
// shows the full path, and the lambda captures that path by value.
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
    connect(dock->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
        &SheetEditor::updateActions);
    // A label typed or undone decides whether a row can have sections downstream.
    connect(model(), &SheetModel::sheetChanged, this, &SheetEditor::updateActions);
    connect(dock, &SheetDock::rowActivated, this, &SheetEditor::recall);
    updateActions();
}

void SheetEditor::updateActions()
{
    // Replace, recall and the moves all act on the current row, but they are enabled by a
    // non-empty selection.
    const bool selected = m_dock && !m_dock->selectedRows().empty();
    for (const char* name : {"sheetReplaceAction", "sheetRecallAction", "sheetDeleteAction",
             "sheetMoveUpAction", "sheetMoveDownAction"})
        action(name)->setEnabled(selected);
    const auto current = m_dock ? m_dock->currentRow() : std::nullopt;
    // A downstream row takes the current row's trimmed label as its upstream, so a blank label
    // disables this action, matching the check in addDownstreamFromForm.
    action("sheetAddDownstreamAction")
        ->setEnabled(current && !qs(model()->sheet().row(*current).label).trimmed().isEmpty());
    // Autosizing needs at least one row.
    action("sheetAutosizeAction")->setEnabled(!model()->sheet().empty());
}

// Counting starts at the row count plus one and goes up past any trimmed label already in use.
// Example: three rows labelled "1", "2" and "4" start at 4, find it taken, and return "5". An
// empty sheet returns "1".
std::string SheetEditor::freeLabel() const
{
    const sheet::Sheet& sheet = model()->sheet();
    QSet<QString> used;
    used.reserve(qsizetype(sheet.size()));
    for (const sheet::Row& row : sheet.rows())
        used.insert(qs(row.label).trimmed());
    std::size_t n = sheet.size() + 1;
    while (used.contains(QString::number(n)))
        ++n;
    return std::to_string(n);
}

sheet::RowInputs SheetEditor::formInputs() const
{
    const Form1::Fields f = m_form->fields();
    sheet::RowInputs in;
    in.supplyTemperature = utf8(f.supplyTemperature);
    in.returnTemperature = utf8(f.returnTemperature);
    in.load = utf8(f.load);
    // A flow the form derived itself is stored blank, so the sheet derives it from the other
    // inputs.
    in.flow = m_form->flowTyped() ? utf8(f.flow) : std::string();
    in.diameter = utf8(f.diameter);
    in.density = utf8(f.density);
    in.roughness = utf8(f.roughness);
    in.length = utf8(f.length);
    in.coefficient = utf8(f.coefficient);
    in.runCount = utf8(f.runCount);
    return in;
}

void SheetEditor::addFromForm()
{
    sheet::Row row;
    // The new row is appended at the end; it is selected only if the insertion was not refused.
    const std::size_t at = model()->sheet().size();
    // Labels name the sections upstream: a new row never takes one a row has.
    row.label = freeLabel();
    row.inputs = formInputs();
    row.material = m_newRowMaterial;
    if (!m_document->insertRows(at, {std::move(row)}, QStringLiteral("添加管段")))
        return;
    emit showRequested();
    if (m_dock)
        m_dock->selectRow(at);
}

void SheetEditor::addDownstreamFromForm()
{
    if (!m_dock)
        return;
    const auto current = m_dock->currentRow();
    if (!current)
        return;
    const sheet::Sheet& sheet = model()->sheet();
    const QString upstream = qs(sheet.row(*current).label).trimmed();
    if (upstream.isEmpty())
        return;
    // After the last row of the sections downstream of it, so that a branch stays
    // together in the sheet's order; walked with a list, however deep the tree.
    // A flat sheet's rows are one loop, each the next one's upstream: there the new
    // row goes right after the selected one.
    std::size_t at = *current;
    const sheet::Circuit& circuit = sheet.circuit();
    if (circuit.tree && *current < circuit.rows.size()) {
        // Depth-first walk with an explicit stack. seen stops a row from being visited twice even
        // if the children lists repeat one. Example: current row 2 has children 3 and 7, and 7 has
        // child 5; the walk ends with at = 7, so the new row goes in at 8.
        std::vector<std::size_t> pending{*current};
        std::vector<bool> seen(sheet.size(), false);
        seen[*current] = true;
        while (!pending.empty()) {
            const std::size_t row = pending.back();
            pending.pop_back();
            at = std::max(at, row);
            for (std::size_t child : circuit.rows[row].children) {
                if (child < seen.size() && !seen[child]) {
                    seen[child] = true;
                    pending.push_back(child);
                }
            }
        }
    }
    // Move one past the last row of the branch, so the new row is inserted after it.
    ++at;
    sheet::Row row;
    row.label = freeLabel();
    row.upstream = utf8(upstream);
    row.inputs = formInputs();
    row.material = m_newRowMaterial;
    if (!m_document->insertRows(at, {std::move(row)}, QStringLiteral("添加下游管段")))
        return;
    emit showRequested();
    m_dock->selectRow(at);
}

void SheetEditor::autosize()
{
    if (!m_document->autosize())
        prompt::information(m_window, QStringLiteral("按限值选定各管段管径"),
            QStringLiteral("各管段的管径均已是所选限值标准下的推荐管径（或无法计算），没有需要修改的管段。"));
}

void SheetEditor::replaceFromForm()
{
    if (!m_dock)
        return;
    const auto current = m_dock->currentRow();
    if (!current)
        return;
    // The form's run only: the row keeps its label, material and place in the tree.
    const sheet::Row& old = model()->sheet().row(*current);
    sheet::Row row;
    row.label = old.label;
    row.material = old.material;
    row.upstream = old.upstream;
    row.terminalDrop = old.terminalDrop;
    row.inputs = formInputs();
    // A refusal over the text limit is shown through the document's refused signal. An unchanged
    // row simply pushes nothing.
    m_document->replaceRow(*current, std::move(row));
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
    if (index >= model()->sheet().size())
        return;
    const sheet::Row& row = model()->sheet().row(index);
    const sheet::RowInputs& in = row.inputs;
    // The material is announced before the fields are set. A row with no material is reported as
    // the default series.
    emit materialRecalled(
        QString::fromStdString(row.material.empty() ? std::string(design::kDefaultSeriesId) : row.material));
    Form1::Fields f;
    f.supplyTemperature = qs(in.supplyTemperature);
    f.returnTemperature = qs(in.returnTemperature);
    f.load = qs(in.load);
    // A blank flow is derived by the form again, as the sheet derived it.
    f.flow = qs(in.flow);
    f.diameter = qs(in.diameter);
    f.density = qs(in.density);
    f.roughness = qs(in.roughness);
    f.length = qs(in.length);
    f.coefficient = qs(in.coefficient);
    f.runCount = qs(in.runCount);
    // All fields are handed to the form in one call.
    m_form->setFields(f);
}

void SheetEditor::deleteSelected()
{
    if (!m_dock)
        return;
    const auto rows = m_dock->selectedRows();
    if (rows.empty())
        return;
    m_document->removeRows(rows);
    if (!model()->sheet().empty())
        m_dock->selectRow(std::min(rows.front(), model()->sheet().size() - 1));
}

void SheetEditor::moveSelected(int step)
{
    if (!m_dock)
        return;
    const auto current = m_dock->currentRow();
    if (!current)
        return;
    const std::size_t from = *current;
    // Moving the first row up, or the last row down, does nothing.
    if ((step < 0 && from == 0) || (step > 0 && from + 1 >= model()->sheet().size()))
        return;
    // Moving means the sheet's own order, not a sorted view of it.
    m_dock->unsort();
    // from and to are positions in the sheet's own order, which the unsorted view now shows, so
    // the selection follows the moved row.
    const std::size_t to = step < 0 ? from - 1 : from + 1;
    m_document->moveRow(from, to);
    m_dock->selectRow(to);
}

void SheetEditor::setProfile(const std::string& profileId, std::optional<sheet::CustomLimits> custom)
{
    // The current profile is the starting point, so its custom values are kept when switching to a
    // built-in profile, and new custom values replace them only if they are valid.
    SheetProfile target = model()->profile();
    target.id = profileId;
    if (custom && custom->valid())
        target.custom = custom;
    // The custom id is accepted only when custom values exist, whether new or kept. Any other id
    // must name a built-in profile; an unknown id changes nothing.
    const bool known = profileId == sheet::kCustomProfileId
        ? target.custom.has_value()
        : design::findProfile(design::builtinProfiles(), profileId) != nullptr;
    if (known)
        m_document->setProfile(target);
}

void SheetEditor::setReportInfo(const sheet::ReportInfo& info) { m_document->setReportInfo(info); }

// Returns false when the dialog is cancelled, so that callers can abandon the report or print that
// needed it.
bool SheetEditor::editReportInfo()
{
    const std::optional<sheet::ReportInfo> info =
        ReportInfoDialog::ask(model()->sheet().reportInfo(), m_window);
    if (!info)
        return false;
    setReportInfo(*info);
    return true;
}

void SheetEditor::setDocument(sheet::Sheet sheet, const QString& path, bool modified)
{
    m_document->reset(std::move(sheet), path, modified);
    updateActions();
}

sheet::Sheet SheetEditor::knownProfile(sheet::Sheet sheet, const QString& file, bool& changed)
{
    const auto profiles = design::builtinProfiles();
    // A custom profile with custom values, or a built-in id, passes through unchanged. Any other
    // id is replaced by the default profile, and changed tells the caller to mark the document
    // modified.
    const bool custom = sheet.profileId() == sheet::kCustomProfileId && sheet.customLimits();
    changed = !custom && !design::findProfile(profiles, sheet.profileId());
    if (!changed)
        return sheet;
    const design::LimitsProfile* fallback = design::findProfile(profiles, sheet::kDefaultProfileId);
    prompt::warning(m_window, QStringLiteral("打开计算表"),
        QStringLiteral("计算表“%1”采用的限值标准“%2”本程序无法识别，已改按“%3”判定各管段。"
                       "保存后文件将记为该标准。")
            .arg(QFileInfo(file).fileName(), qs(sheet.profileId()), qs(fallback->nameZh)));
    sheet.setProfileId(std::string(sheet::kDefaultProfileId));
    return sheet;
}

QString SheetEditor::displayName() const { return m_document->displayName(); }

// True means the caller may go on. Save goes on only if saving succeeded, so cancelling Save As
// also stops the caller. Cancel and Esc return false.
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
    // A new sheet is judged as the last one was, custom values included.
    sheet::Sheet fresh(model()->sheet().profileId());
    fresh.setCustomLimits(model()->sheet().customLimits());
    setDocument(std::move(fresh), {}, false);
    return true;
}

bool SheetEditor::openFile(const QString& path)
{
    if (!maybeSave(QStringLiteral("打开计算表")))
        return false;
    // A CSV file gives rows, not a sheet file: it is saved as a new one.
    const bool imported = !window_files::isSheetFile(path);
    // The current profile id is passed so that rows read without a sheet file's own profile are
    // judged as the open sheet is.
    sheet::ReadResult result = window_files::read(path, model()->sheet().profileId());
    if (!result) {
        // A file that no longer exists is also dropped from the recent list.
        if (result.error().kind == sheet::ReadErrorKind::NotFound)
            window_files::removeRecentFile(path);
        prompt::warning(m_window, QStringLiteral("打开计算表"), qs(result.error().messageZh()));
        return false;
    }
    sheet::Sheet read = std::move(result).sheet();
    // Imported rows are judged as the open sheet is, custom values included.
    if (imported)
        read.setCustomLimits(model()->sheet().customLimits());
    bool fellBack = false;
    sheet::Sheet sheet = knownProfile(std::move(read), path, fellBack);
    // An import has no file of its own and a profile fallback changes the sheet, so both open as
    // modified and the user is asked before either is lost.
    setDocument(
        std::move(sheet), imported ? QString() : QFileInfo(path).absoluteFilePath(), imported || fellBack);
    if (!imported)
        window_files::addRecentFile(path);
    emit showRequested();
    return true;
}

void SheetEditor::openDialog()
{
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("打开计算表"),
        filePath().isEmpty() ? QString() : QFileInfo(filePath()).absolutePath(),
        kSheetFilter + QStringLiteral(";;CSV 文件 (*.csv)"));
    if (!path.isEmpty())
        openFile(path);
}

bool SheetEditor::save()
{
    // A sheet never saved goes through Save As.
    if (filePath().isEmpty())
        return saveAs();
    return saveTo(filePath());
}

bool SheetEditor::saveAs()
{
    QFileDialog dialog(m_window, QStringLiteral("另存为"), filePath(), kSheetFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pipecalc"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The default suffix applies only when the typed name has none. sheetFileName also covers a
    // name ending in some other suffix.
    return saveTo(sheetFileName(dialog.selectedFiles().front()));
}

QString SheetEditor::sheetFileName(const QString& chosen)
{
    const QString suffix = QString::fromUtf8(sheet::kFileSuffix.data(), qsizetype(sheet::kFileSuffix.size()));
    // Example: "plan.v2" comes back as "plan.v2" with the sheet suffix added. A name that already
    // ends in the suffix, in any letter case, is kept as chosen.
    return chosen.endsWith(suffix, Qt::CaseInsensitive) ? chosen : chosen + suffix;
}

bool SheetEditor::saveTo(const QString& path)
{
    if (const auto error = m_document->saveTo(path)) {
        prompt::warning(m_window, QStringLiteral("保存计算表"), qs(error->messageZh()));
        return false;
    }
    // After a successful save, filePath() holds the absolute path, so the recent list records that
    // rather than the path as it was chosen.
    window_files::addRecentFile(filePath());
    return true;
}

// Returns an empty string on success, otherwise a message ready to show. The report gets the
// display name only for a sheet that has a file.
QString SheetEditor::exportTo(ExportFormat format, const QString& path) const
{
    const sheet::Sheet& sheet = model()->sheet();
    std::optional<sheet::WriteError> error;
    switch (format) {
    case ExportFormat::Xlsx:
#ifdef PIPECALC_HAVE_XLSX
        error = sheet::saveXlsxFile(
            sheet, fsPath(path), filePath().isEmpty() ? std::string() : displayName().toStdString());
#else
        return QStringLiteral("本程序构建时未包含 Excel 导出");
#endif
        break;
    case ExportFormat::Csv:
        error = sheet::saveCsvFile(sheet, fsPath(path));
        break;
    case ExportFormat::Pdf: {
        const QString reason =
            sheet_report::writePdf(sheet, filePath().isEmpty() ? QString() : displayName(), path);
        if (!reason.isEmpty())
            return QStringLiteral("无法保存“%1”：%2").arg(QFileInfo(path).fileName(), reason);
        return {};
    }
    }
    return error ? QString::fromStdString(error->messageZh()) : QString();
}

void SheetEditor::exportDialog(ExportFormat format)
{
    // The report's title block is asked for once per sheet, before its first report;
    // cancelling it cancels the report.
    if (format == ExportFormat::Pdf && model()->sheet().reportInfo().empty() && !editReportInfo())
        return;
    const char* suffix = format == ExportFormat::Xlsx ? "xlsx" : format == ExportFormat::Csv ? "csv" : "pdf";
    const QString filter = format == ExportFormat::Xlsx ? QStringLiteral("Excel 工作簿 (*.xlsx)")
        : format == ExportFormat::Csv                   ? QStringLiteral("CSV 文件 (*.csv)")
                                                        : QStringLiteral("PDF 文件 (*.pdf)");
    QString suggested;
    // The suggestion is the sheet file's folder and base name with the export suffix. A sheet
    // never saved gets no suggestion.
    if (!filePath().isEmpty()) {
        const QFileInfo info(filePath());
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
    // As with PDF export, an empty title block is asked for first, and cancelling it cancels
    // printing.
    if (model()->sheet().reportInfo().empty() && !editReportInfo())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet_report::kTitle);
    QPrintDialog dialog(&printer, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The report is stamped with the current time at printing.
    sheet_report::render(model()->sheet(), filePath().isEmpty() ? QString() : displayName(),
        QDateTime::currentDateTime(), &printer);
}

bool SheetEditor::maybeClose() { return maybeSave(QStringLiteral("退出")); }

void SheetEditor::closed(bool terminating) { m_document->closed(terminating); }

void SheetEditor::updateRecovery() { m_document->updateRecovery(); }

void SheetEditor::offerRecovery()
{
    // Each orphan is handled in turn. An unreadable one is moved aside, or left in place if the
    // move fails, and the loop goes on. 放弃 discards one and goes on to the next. Yes restores that
    // file and ends the loop, so at most one sheet is restored per call.
    for (recovery_files::Orphan& orphan : recovery_files::orphans()) {
        recovery_files::Contents contents = recovery_files::read(orphan.path);
        if (!contents.sheet) {
            // The user is told where the unreadable file now lies: the new place if the move
            // worked, otherwise the original path.
            const QString aside = recovery_files::moveAside(orphan.path);
            qWarning("recovery file not read: %s", contents.sheet.error().messageEn().c_str());
            prompt::warning(m_window, QStringLiteral("恢复计算表"),
                (aside.isEmpty() ? QStringLiteral("恢复文件无法读取：%1。文件保留在原处“%2”。")
                                 : QStringLiteral("恢复文件无法读取：%1。该文件未删除，已移至“%2”。"))
                    .arg(qs(contents.sheet.error().messageZh()),
                        QDir::toNativeSeparators(aside.isEmpty() ? orphan.path : aside)));
            continue;
        }
        const QString from = contents.originalPath.isEmpty()
            ? QStringLiteral("一份未保存过的计算表")
            : QStringLiteral("计算表“%1”").arg(QDir::toNativeSeparators(contents.originalPath));
        const auto answer = prompt::question(m_window, QStringLiteral("恢复计算表"),
            QStringLiteral("程序上次未正常退出，%1有未保存的修改（%2 个管段），已自动保存在恢复文件中。"
                           "是否恢复？\n\n选择“放弃”将不再恢复；选择“取消”则保留恢复文件，下次启动时再询问。")
                .arg(from)
                .arg(contents.sheet.sheet().size()),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::No) {
            // An empty result from discard means the file could not be moved aside; this is only
            // logged.
            if (recovery_files::discard(orphan.path).isEmpty())
                qWarning("recovery file not moved aside: %s", qUtf8Printable(orphan.path));
            continue;
        }
        // Esc, the close button, 取消, or the program told to end while asking: the file stays.
        if (answer != QMessageBox::Yes)
            return;
        bool fellBack = false;
        sheet::Sheet sheet = knownProfile(std::move(contents.sheet).sheet(), orphan.path, fellBack);
        // The restored sheet is marked modified and keeps its original path, so a plain save
        // writes back to the file it came from.
        setDocument(std::move(sheet), contents.originalPath, true);
        // The left-over file goes only once its sheet is safe in this copy's own.
        m_document->updateRecovery();
        // If this copy's recovery file could not be written, the orphan stays and is offered again
        // at the next start.
        if (QFileInfo(m_document->recoveryPath()).isFile())
            QFile::remove(orphan.path);
        emit showRequested();
        return;
    }
}
