#pragma once

// The photo library of the picker (platform::ImagePicker): what the phone's own chooser is,
// here over the machine's folders. It fills the window it is presented on: a bar with the
// folder's name, "取消" and, below the start folder's root, "上一级"; then the folder's sub-folders
// and its pictures (or movies) as a grid of thumbnails, made off the main thread. A tap on a
// folder opens it, a tap on a picture chooses it.
//
// It opens where the chooser of its kind was left last in this run; at first, on the start
// folder: the album's setting "device/albumFolder" (where saved pictures go too), else the older
// setting "photos/folder", else the user's Pictures folder, else the home folder. Hidden files and
// folders are not listed.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace platform {

class PhotoLibraryPanel final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Pictures, Movies };

    explicit PhotoLibraryPanel(Kind kind, QWidget *parent = nullptr);
    ~PhotoLibraryPanel() override;

    // Where the library opens the first time in a run (see above).
    static QString startFolder();
    // The file suffixes it lists for a kind ("png", "jpg", …).
    static QStringList suffixes(Kind kind);

    // Shows the folder's content (the start folder at first).
    void openFolder(const QString &path);
    QString folder() const { return m_folder; }

    // What the panel shows (tests, the screens tool).
    QListWidget *grid() const { return m_grid; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *upButton() const { return m_up; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *emptyLabel() const { return m_empty; }
    // The entry of that file or folder name in the grid, or null.
    QListWidgetItem *item(const QString &name) const;
    // Acts as a tap on the entry: opens a folder, chooses a file.
    void activate(QListWidgetItem *item);

signals:
    void chosen(const QString &path);
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The cells share the grid's whole width: as many columns as fit, no room left over.
    void fitCells();
    void thumbnailReady(quint64 generation, const QString &path, const QImage &image);

    Kind m_kind;
    QString m_folder;
    QLabel *m_title = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_up = nullptr;
    QListWidget *m_grid = nullptr;
    QIcon m_folderIcon;
    QIcon m_fileIcon;
    // Thumbnails of a folder that is no longer shown are dropped when they come.
    quint64 m_generation = 0;
    bool m_chosen = false;
    struct Loader;
    std::unique_ptr<Loader> m_loader;
};

}  // namespace platform
