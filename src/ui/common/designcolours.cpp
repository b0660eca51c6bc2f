/*
 * Changes a widget's own palette so that a background and its matching text role are set together,
 * leaving its other roles as they were.
 */
#include "designcolours.h"

#include <QWidget>

void SetDesignColours(QWidget* widget, QPalette::ColorRole background, const QColor& colour,
                      const QColor& text)
{
    const QPalette::ColorRole textRole = background == QPalette::Base     ? QPalette::Text
                                         : background == QPalette::Button ? QPalette::ButtonText
                                                                          : QPalette::WindowText;
    QPalette pal = widget->palette();
    pal.setColor(background, colour);
    // Disabled is left out here because it gets its grey below, whatever text colour was asked
    // for.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, textRole, text);
    pal.setColor(QPalette::Disabled, textRole, QColor(128, 128, 128));
    widget->setPalette(pal);
}
