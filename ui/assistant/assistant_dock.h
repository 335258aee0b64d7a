#pragma once

#include "calc/calc_failure.h"
#include "design/limits.h"
#include "design/pipe_details.h"
#include "design/pipe_series.h"
#include "ui/form/form1.h"

#include <QDockWidget>
#include <QPointer>

#include <optional>
#include <vector>

class Form1;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class SizingModel;

// The design assistant beside the form: the pipe the form calculates in more
// detail, a sizing table of a pipe series against a limits profile, and water at its
// real temperature. It reads the form's texts through its typed interface and
// recomputes from them after every change; it writes into the form only when asked:
// a chosen table row, the material's roughness, or the density at the mean
// temperature.
class AssistantDock : public QDockWidget {
    Q_OBJECT

public:
    // The id of the editable profile, offered after the built-in ones.
    static constexpr const char* kCustomProfileId = "custom";

    explicit AssistantDock(Form1* form, QWidget* parent = nullptr);
    ~AssistantDock() override;

    QString profileId() const;
    // Chooses a profile by id; an unknown id chooses the first (indoor).
    void setProfileId(const QString& id);
    const design::LimitsProfile& customProfile() const { return m_custom; }
    // The chosen pipe series' id; an unknown id chooses steel-form.
    QString materialId() const;
    void setMaterialId(const QString& id);
    void setCustomProfile(const design::LimitsProfile& profile);

    // Recomputes now instead of after the current event (tests, and the first show).
    void refresh();

    // The current figures, as shown (for tests and the screenshots' description).
    const std::optional<design::PipeDetails>& details() const { return m_details; }
    QTableView* sizingView() const { return m_table; }
    SizingModel* sizingModel() const { return m_model; }

signals:
    // The profile chosen, or the custom profile edited.
    void profileChanged();
    // Another pipe series chosen.
    void materialChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildContents();
    void watchForm();
    void scheduleRefresh();
    const design::LimitsProfile& currentProfile() const;
    const design::PipeSeries& currentSeries() const;
    void showRoughnessNote(const calc::PipeFields& fields);
    void writeRoughness();
    void showCustomEditor();
    void customEdited();
    void chooseRow(const QModelIndex& index);
    void writeDensity();
    QString failureText(const calc::CalcFailure& failure, const Form1::Fields& fields) const;
    void showDetails(const design::PipeDetails& d);
    void showFailure(const QString& message);
    void showHint();
    void scrollToRecommended();

    QPointer<Form1> m_form;
    std::vector<design::LimitsProfile> m_profiles;
    design::LimitsProfile m_custom;
    std::optional<design::PipeDetails> m_details;
    bool m_refreshPending = false;
    // A calculation has succeeded once: from then on a failure is shown as one.
    bool m_calculated = false;
    int m_lastRecommended = -1;

    QComboBox* m_profileBox = nullptr;
    QComboBox* m_materialBox = nullptr;
    QGroupBox* m_customBox = nullptr;
    QDoubleSpinBox* m_customSmallVelocity = nullptr;
    QDoubleSpinBox* m_customLargeVelocity = nullptr;
    QDoubleSpinBox* m_customMaxLoss = nullptr;
    QDoubleSpinBox* m_customEconomicLow = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_hint = nullptr;
    QGroupBox* m_pipeBox = nullptr;
    QLabel* m_reynolds = nullptr;
    QLabel* m_lambda = nullptr;
    QLabel* m_lambdaExact = nullptr;
    QLabel* m_deviation = nullptr;
    QLabel* m_velocity = nullptr;
    QLabel* m_specificLoss = nullptr;
    QLabel* m_runLoss = nullptr;
    QGroupBox* m_sizingBox = nullptr;
    QLabel* m_sizingCaption = nullptr;
    QTableView* m_table = nullptr;
    SizingModel* m_model = nullptr;
    QLabel* m_roughnessNote = nullptr;
    QPushButton* m_useRoughness = nullptr;
    QGroupBox* m_waterBox = nullptr;
    QLabel* m_meanTemperature = nullptr;
    QLabel* m_waterDensity = nullptr;
    QLabel* m_waterViscosity = nullptr;
    QLabel* m_densityTemperature = nullptr;
    QLabel* m_realLoss = nullptr;
    QPushButton* m_useDensity = nullptr;
};
