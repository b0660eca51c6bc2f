#pragma once

#include "settings/viewsettings.h"
#include "typing/preedit.h"
#include "typing/renderfonts.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class CharMetrics;
class CKB;
class PageLayout;
class QPainter;
class TypingRun;

// Draws the typing view: the background surface (colour or picture, the
// frames, the keyboard's static picture), the done, target and typed parts
// of the current page, the current-line row, the focus marking and the
// return marks. It owns the view's fonts, which the layout measures through
// Metrics().
class ViewRenderer final
{
public:
    ViewRenderer();

    // Fonts, colours, background picture and opacity, return mark; the fonts
    // whose face, size or weight changed are made anew and their widths
    // forgotten (ChangedFonts tells which, for PageLayout::MakeFonts). The
    // background surface is dropped: paint it again after the layout.
    void Apply(const ViewSettings::Look& settings);
    int ChangedFonts() const { return changedFonts; }
    const CharMetrics& Metrics() const { return fonts; }
    const RenderFonts& Fonts() const { return fonts; }

    // The background surface for a client area: BackColor, or the picture
    // (tiled, centred or stretched, with BackColor blended over it by the
    // opacity). With pictureMustLoad a picture that cannot be loaded fails
    // and leaves the surface as it was; otherwise it falls back to the
    // colour. Without a path or kind, the applied settings' ones.
    bool PaintBackground(QSize client);
    bool PaintBackground(QSize client, const QString& picturePath, int backgroundKind,
                         bool pictureMustLoad);
    // The view frame(s) of the layout's box(es) onto the background surface.
    void DrawFrames(const PageLayout& layout);
    // PaintBackground with the applied settings, then DrawFrames.
    void PrepareBackground(QSize client, const PageLayout& layout);
    // The surface itself, for the virtual keyboard's static picture.
    QImage& Background() { return background; }
    const QImage& Background() const { return background; }

    // The keyboard whose dynamic parts are drawn over each paint, or none.
    void SetKeyboard(const CKB* keyboard) { this->keyboard = keyboard; }

    // Reloads the return mark and colours it for the text colour and grey;
    // Apply does it.
    void ColourReturnMark();
    // The coloured mark (18 x 9, two halves) and its transparent key.
    const QImage& ReturnMark() const { return returnMark; }
    QRgb ReturnMarkKey() const { return returnKey; }

    QColor Grey() const { return grey; }
    QColor TextColor() const { return textColor; }

    // Paints the client area of the view for the run's current page and view
    // mode into p. A background surface of another size is made first from
    // the settings and the run's layout. An input method's composition, when
    // given, is drawn at the caret in the typed row. With a dirty region only
    // the rows that meet it are drawn (p is expected to clip to it).
    void Paint(QPainter& p, const QRect& client, const TypingRun& run, bool hasFocus,
               const Preedit* preedit = nullptr, const QRegion* dirty = nullptr) const;

    // Where a keystroke can change the picture within the page, from before
    // it to the run's state now: the rows of the caret's way and of the old
    // and new focus, the target and typed rows both, across the client's
    // width, and the virtual keyboard.
    struct KeySpot
    {
        qsizetype pageStart = -1;
        qsizetype caret = -1;
        qsizetype focusStart = -1;
        qsizetype focusEnd = -1;
    };
    static KeySpot SpotOf(const TypingRun& run);
    QRegion KeyRegion(const TypingRun& run, const KeySpot& before, const QRect& client) const;
    // Where the caret is drawn; empty when there is none to show (no lesson,
    // or mode 3 where the focus marking stands for it).
    QRect CaretRect(const TypingRun& run) const;
    // The caret while composing: at the input method's cursor inside the
    // composition.
    QRect CaretRect(const TypingRun& run, const Preedit& preedit) const;
    // Where a composition goes: at the caret cell in the typed row, within
    // the text rectangle. Empty without a caret.
    Preedit::Placement PlacePreedit(const TypingRun& run, const Preedit& preedit) const;
    // The rectangle an input method's candidates are placed by.
    QRect InputCursorRect(const TypingRun& run, const Preedit& preedit) const;

    // 155/255 of the background and 100/255 of the text, per channel.
    static QColor GreyOf(QColor back, QColor text);
    // The constant alpha of the colour layer over a picture.
    static int OpacityAlpha(int opacity) { return 255 - int(opacity / 100.0 * 255); }

private:
    int charWidth(const TypingRun& run, char16_t c) const;
    void drawFocus(QPainter& p, const TypingRun& run) const;
    void drawPreedit(QPainter& p, const TypingRun& run, const Preedit& preedit) const;
    // The caret at its cell in the typed row, whatever the focus marking.
    QRect caretCell(const TypingRun& run) const;

    RenderFonts fonts;
    int changedFonts = 0;
    bool fontsMade = false;
    QString chiFontName, engFontName;
    int fontHeight = 0;
    bool fontBold = false;

    QColor textColor, wrongTextColor, backColor, wrongBackColor, currentLineBack, viewFrameColor,
        focusCharBack, grey;
    bool showCurrentLineBack = true;
    bool rightCharGray = false;
    int focusCharTip = 3;
    int backgroundType = 0;
    QString pictureFilePath;
    int bitMode = 0;
    int opacity = 100;

    mutable QImage background;
    QImage returnMark; // coloured, key pixels transparent
    QRgb returnKey = 0xff00ffff;
    const CKB* keyboard = nullptr;
};
