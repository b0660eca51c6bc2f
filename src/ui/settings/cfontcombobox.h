#pragma once

#include <QComboBox>

// An editable list of the installed font families, each listed once, sorted
// without regard to letter case in the user's locale, drawn in its own face
// beside a picture of its kind (a pink mark for fixed-pitch faces).
// Typing completes the name from the list; Backspace and Delete do not.
class CFontComboBox final : public QComboBox
{
    Q_OBJECT

public:
    // The kind of a face, kept as each item's data.
    enum Kind
    {
        Scalable = 0,
        Bitmap = 4,
        FixedPitch = 1 // added to the kind
    };
    static constexpr int ItemFontHeight = 18;

    explicit CFontComboBox(QWidget* parent = nullptr);

    void SetFixedPitchOnly(bool on) { fixedPitchOnly = on; }
    bool FixedPitchOnly() const { return fixedPitchOnly; }
    void SetDrawInOwnFace(bool on) { drawInOwnFace = on; }
    bool DrawInOwnFace() const { return drawInOwnFace; }

    // Lists the families again, with the fixed-pitch-only flag as it is.
    void Fill();
    // Selects the item of that name (letter case ignored), or else shows the
    // name as text in the edit field.
    void SelectName(const QString& name);

    // The six pictures of the kinds, 16 x 17 each, side by side.
    static const QPixmap& KindImages();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void complete(const QString& text);

    bool typeAhead = true;
    bool fixedPitchOnly = false;
    bool drawInOwnFace = true;
};
