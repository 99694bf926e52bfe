#pragma once

#include <QString>
#include <Qt>

class ImageOperations;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace SnippetKit {

// The fields of a window that places a picture: the location box with the
// button that finds the file, and the height and width boxes with the button
// that measures the picture. "Add Image" and its twins, "Form Image Creator"
// and "Add Image Link" share them; each names and words them its own way.
class PictureFields
{
public:
    struct Text
    {
        QString name;
        QString text;
    };
    struct Names
    {
        Text locationLabel;
        QString locationBox;
        Text find;
        // A line above the size boxes; none where it has no name.
        Text sizeLabel;
        Text heightLabel;
        Text widthLabel;
        Text measure;
    };

    // Made in the order the keyboard visits them: location, find, height,
    // width, measure.
    PictureFields(QWidget *window, const Names &names);

    // One under the other: the location's label and box, the find button,
    // the size line, the height and the width with their labels at their
    // left, the measure button. The buttons keep to the alignment (none: the
    // full width).
    void addTo(QVBoxLayout *layout, Qt::Alignment buttonAlignment = {}) const;

    // The find button puts the file chosen in the window's dialog into the
    // location box.
    void findWith(ImageOperations *images) const;
    // The measure button measures the picture the location box names.
    void measureWith(ImageOperations *images) const;

    QLineEdit *location() const { return m_location; }
    QLineEdit *height() const { return m_height; }
    QLineEdit *width() const { return m_width; }
    QPushButton *measureButton() const { return m_measure; }

private:
    QWidget *m_locationLabel;
    QLineEdit *m_location;
    QPushButton *m_find;
    QWidget *m_sizeLabel = nullptr;
    QWidget *m_heightLabel;
    QLineEdit *m_height;
    QWidget *m_widthLabel;
    QLineEdit *m_width;
    QPushButton *m_measure;
};

} // namespace SnippetKit
