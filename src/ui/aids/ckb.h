#pragma once

#include <QFont>
#include <QImage>
#include <functional>

class KeyboardModel;
class QPainter;

// The virtual keyboard's painter. The keyboard model (owned by the typing
// run) decides which keys to light; CKB holds the pictures of its kind and
// paints: the static picture and hands once onto the view's background
// surface, and on every paint the list of operations the model gives.
// The pictures come from keywell_res, which the program links.
class CKB final
{
public:
    CKB();

    // The widest of the order digits 1 to 4 in the digit font: the model's
    // Setup needs it.
    static int DigitWidth();
    static QFont DigitFont();

    // The model has been set up for its kind and area. Loads the pictures at
    // the background's pixel ratio, keeps the highlighted half and paints
    // the normal half and the hands onto the background. False (nothing
    // painted) without a kind or when a picture cannot be loaded.
    bool Setup(const KeyboardModel& model, QImage& background);

    // Paints what the model shows for the next input over the back buffer;
    // the background is the clean surface covered parts are restored from.
    void Draw(QImage& backBuffer, const QImage& background) const;
    void Draw(QPainter& painter, const QImage& background) const;

    // Where the thumb circle of Space gets its fresh pseudo-random number
    // on every paint; tests put a fixed sequence in.
    void SetRandomSource(std::function<quint32()> source);

private:
    const KeyboardModel* model = nullptr;
    QImage highlight; // the bottom half of the picture, at its own pixel ratio
    QFont digitFont;
    std::function<quint32()> random;
};
