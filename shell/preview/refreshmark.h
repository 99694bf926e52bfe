#pragma once

#include <QObject>

class Preview;
class QPushButton;
class SourceEditor;

// Shows on the refresh button that the preview is out of date: from the
// first change of the source after a refresh until the next refresh, the
// button is drawn highlighted. Its caption stays as it is. The highlight is
// the button's style for its dynamic property "outOfDate".
class RefreshMark : public QObject
{
    Q_OBJECT
public:
    RefreshMark(QPushButton *button, SourceEditor *editor, Preview *preview);

    bool outOfDate() const { return m_outOfDate; }

    static constexpr char kProperty[] = "outOfDate";

private:
    void setOutOfDate(bool outOfDate);

    QPushButton *m_button;
    bool m_outOfDate = false;
};
