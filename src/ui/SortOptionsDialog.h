#pragma once
// The sort options dialog: the number position of the number mode, the date pattern of the date
// mode and the Exif field of the Exif mode, each picked on a real name from the folder.

#include "batch/BatchRun.h"
#include "models/SortOptions.h"
#include "storage/LanguageFile.h"
#include "storage/MessageTable.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;

namespace vantor {

class SortOptionsDialog : public QDialog {
    Q_OBJECT

public:
    SortOptionsDialog(const LanguageFile& language, MessageTable& messages, FileSystem& fs,
                      QWidget* parent = nullptr);

    // Shows the panel of `state.mode` (none for the other modes) modally, centred on the main
    // window, after the opening effect from `from` (screen coordinates); the samples come from
    // the single folder or the first listed folder of `settings`. "&Ok" stores the panel's value
    // in `state` and returns true; closing otherwise changes nothing.
    bool execFor(SortState& state, const RunSettings& settings, const QRect& from);

    // Prepares the dialog for `state` and `settings` as execFor does, without showing it (the
    // window's tests drive it from here), and what "&Ok" stores.
    void prepare(const SortState& state, const RunSettings& settings);
    void store(SortState& state) const;

    QWidget* panel(int mode) const;
    QSlider* positionTrack() const { return m_positionTrack; }
    QLineEdit* numberSample() const { return m_numberSample; }
    QLabel* positionLabel() const { return m_positionLabel; }
    QCheckBox* dynamicBox() const { return m_dynamicPosition; }
    QListWidget* numberSamples() const { return m_numberSamples; }
    QListWidget* dateSamples() const { return m_dateSamples; }
    QLineEdit* dateEdit(int part) const { return m_dateParts[part]; } // 0 day, 1 month, 2 year
    QLineEdit* pattern() const { return m_pattern; }
    QCheckBox* autoBox() const { return m_autoMonthLength; }
    QComboBox* exifList() const { return m_exifField; }
    QPushButton* okButton() const { return m_okButton; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildNumberPanel();
    void buildDatePanel();
    void buildExifPanel();
    void arrange();

    void showNumberSample(int row);
    void trackMoved(int position);
    void dynamicToggled(bool on);
    // Sample `row` of the date list (-1: none) in the three date part edits.
    void showDateSample(int row);
    void highlightDate();
    void fitToPanel();

    MessageTable& m_messages;
    FileSystem& m_fs;
    int m_mode = 0;

    QWidget* m_panels[3];
    QLabel* m_positionLabel;
    QLineEdit* m_numberSample;
    QSlider* m_positionTrack;
    QListWidget* m_numberSamples;
    QCheckBox* m_dynamicPosition;
    QListWidget* m_dateSamples;
    QLineEdit* m_dateParts[3];
    QLineEdit* m_pattern;
    QCheckBox* m_autoMonthLength;
    QComboBox* m_exifField;
    QPushButton* m_okButton;
};

} // namespace vantor
