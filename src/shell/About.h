#pragma once

#include <QDialog>
#include <QPixmap>

class QGroupBox;
class QLabel;
class QPushButton;

// The About window: the program's title, a picture, a short description and
// the version. Its texts are fixed; it reads no language file.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    // Shows a new About window modally over parent and frees it when closed.
    static void execAbout(QWidget *parent);

    // The picture of the window, drawn rather than shipped.
    static QPixmap picture();

private:
    QLabel *Label1 = nullptr;
    QLabel *Image1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *lblAbout = nullptr;
    QLabel *lblNotice = nullptr;
    QLabel *lblVersia = nullptr;
    QPushButton *Button1 = nullptr;
};
