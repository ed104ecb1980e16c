/*
 * Loads a picture file into a table field. The name and path are resolved first, then the bytes
 * are read from the given stream or from disk, prepared through PreparePicture, and stored, with
 * the edit posted or cancelled. A picture counts as a contacts thumbnail when the field is
 * Thumbnail and the table also has the icon field. It then uses the contacts box and also stores
 * the icon blob. PictureImport keeps the panel's counters and the stop flag, and reports progress
 * through its hooks. A LoadingShown brackets each file, so loadingDone fires however the load
 * ends.
 */
#include "PictureImport.h"

#include "ImportSummary.h"
#include "PictureFormats.h"
#include "PicturesLog.h"
#include "Table.h"

#include <QFile>
#include <QFileInfo>
#include <exception>

namespace {

// Larger files are not read: no picture this program takes comes near it.
constexpr qint64 MaxPictureFileBytes = 256LL * 1024 * 1024;

const QString ThumbnailField = QStringLiteral("Thumbnail");
const QString IconField = QStringLiteral("Thum50x50bmp");

// A Thumbnail field counts as the contacts' only when the same table also has the icon field.
bool isContactsThumbnail(const Table& table, const QString& field)
{
    return field == ThumbnailField && table.fieldIndex(IconField) >= 0;
}

// Used on failure paths. Any exception from the cancel is logged and dropped, so it never replaces
// the original failure.
void cancelQuietly(Table& table)
{
    try {
        if (table.isEditing())
            table.cancel();
    } catch (const std::exception& error) {
        qCWarning(lcPictures) << "An edit could not be cancelled:" << error.what();
    }
}

// Tells the hooks a file is being loaded, and that it is done when this goes out of scope.
class LoadingShown {
public:
    LoadingShown(const PictureImportHooks& hooks, const QString& fileName) : m_hooks(hooks)
    {
        if (m_hooks.showLoading)
            m_hooks.showLoading(fileName);
    }
    ~LoadingShown()
    {
        if (m_hooks.loadingDone)
            m_hooks.loadingDone();
    }
    LoadingShown(const LoadingShown&) = delete;
    LoadingShown& operator=(const LoadingShown&) = delete;

private:
    // Only a reference is kept, so the hooks must outlive this object.
    const PictureImportHooks& m_hooks;
};

} // namespace

std::optional<ResolvedPicture> ResolvePictureFile(const PictureFile& file)
{
    if (file.fileName.isEmpty())
        return std::nullopt;
    // An explicit extension must carry its dot, as ".jpg"; otherwise its upper-cased form matches
    // no imported extension.
    const QString extension =
        file.extension.isEmpty() ? PictureExtension(file.fileName) : file.extension.toUpper();
    if (!IsImportedExtension(extension))
        return std::nullopt;
    QString directory = file.directory;
    QString name = file.fileName;
    // The directory comes from file.directory if given, else from a path inside fileName, else
    // from fullPath. In the last case the name stays fileName.
    if (directory.isEmpty()) {
        if (name.contains(QLatin1Char('/'))) {
            directory = QFileInfo(name).path();
            name = QFileInfo(name).fileName();
        } else if (!file.fullPath.isEmpty()) {
            directory = QFileInfo(file.fullPath).path();
        }
    }
    // The comparison ignores case, so "a.jpg" with ".JPG" is not doubled. For example, fileName
    // "shots/a" with ".jpg" resolves to the path "shots/a.JPG".
    if (!name.endsWith(extension, Qt::CaseInsensitive))
        name += extension;
    const QString path = directory.isEmpty() ? name : directory + QLatin1Char('/') + name;
    return ResolvedPicture{QFileInfo(name).fileName(), path, extension, file.stream};
}

PictureSourceBytes ReadPictureSource(const ResolvedPicture& picture)
{
    // A stream always wins over the file on disk. A file over MaxPictureFileBytes, or one that
    // cannot be opened, yields empty bytes with the extension kept.
    if (picture.stream)
        return {*picture.stream, picture.extension};
    QFile file(picture.path);
    if (file.size() > MaxPictureFileBytes || !file.open(QIODevice::ReadOnly))
        return {{}, picture.extension};
    return {file.readAll(), picture.extension};
}

PreparedPicture PrepareContactPicture(const ResolvedPicture& picture, const QImage& defaultPicture,
                                      const QSize& controlSize)
{
    return PreparePicture(ReadPictureSource(picture), MaxPictureSize, controlSize, true,
                          defaultPicture);
}

PictureImport::PictureImport(QImage defaultPicture) : DefaultPicture(std::move(defaultPicture)) {}

bool PictureImport::LoadPictureIntoField(const QString& fileName, Table& table,
                                         const QString& field, const QString& extension,
                                         const std::optional<QByteArray>& stream,
                                         PictureControl* control)
{
    // The loading hooks fire first, even when there is no control and the call returns at once.
    const LoadingShown loading(hooks, fileName);
    if (!control)
        return false;
    // A contacts thumbnail is prepared for MaxPictureSize and also gets the icon. Any other field
    // uses the control's size as its box.
    const bool contacts = isContactsThumbnail(table, field);
    const ResolvedPicture source{
        QFileInfo(fileName).fileName(), fileName,
        extension.isEmpty() ? PictureExtension(fileName) : extension.toUpper(), stream};
    const PreparedPicture prepared =
        PreparePicture(ReadPictureSource(source), contacts ? MaxPictureSize : control->size,
                       control->size, contacts, DefaultPicture);
    return storeInField(table, field, prepared, *control, contacts);
}

bool PictureImport::storeInField(Table& table, const QString& field,
                                 const PreparedPicture& prepared, PictureControl& control,
                                 bool contactsThumbnail)
{
    // Every undecodable picture is counted invalid here, whether or not something is stored
    // afterwards.
    if (!prepared.decoded)
        ++InvalidCount;
    if (prepared.isEmpty())
        return false;
    // A stored value and the control's picture are set together. If storing throws, the edit
    // opened here stays open, and importPicture cancels it only when it was not already editing.
    try {
        if (!table.isEditing())
            table.edit();
        table.setBlob(field, prepared.stored);
        control.picture = prepared.shown;
        control.visible = true;
    } catch (const std::exception& error) {
        qCWarning(lcPictures) << "The picture could not be stored:" << error.what();
        return false;
    }
    // The result means "thumbnail and icon both stored". Any other field returns false even after
    // a successful store.
    if (!contactsThumbnail)
        return false;
    try {
        table.setBlob(IconField, prepared.icon);
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcPictures) << "The icon could not be stored:" << error.what();
        // A failed icon cancels the whole edit, including a thumbnail already written.
        cancelQuietly(table);
        return false;
    }
}

bool PictureImport::ImportPicture(Table& photos, const PictureFile& file)
{
    return importPicture(photos, file, {});
}

bool PictureImport::importPicture(Table& photos, const PictureFile& file,
                                  const PrepareFunction& prepare)
{
    // The stop flag is cleared per file. importPictureFile checks it before this call.
    stopImport = false;
    const std::optional<ResolvedPicture> picture = ResolvePictureFile(file);
    if (!picture)
        return false;
    // Only files that resolve to an accepted extension count as scanned.
    ++ScannedCount;
    // A post happens only when this call started the edit. An edit the caller opened is left open
    // for the caller.
    const bool wasEditing = photos.isEditing();
    // The loading indicator is held in an optional so that it can be closed before the other hooks
    // run.
    std::optional<LoadingShown> loading(std::in_place, hooks, picture->path);
    const PreparedPicture prepared =
        prepare ? prepare(*picture)
                : PrepareContactPicture(*picture, DefaultPicture, dbImagePhoto.size);
    bool imported = storeInField(photos, ThumbnailField, prepared, dbImagePhoto, true);
    bool posted = false;
    if (imported) {
        try {
            // These fields are set only after the thumbnail was stored. A failure here turns the
            // import into a failure, and the edit is cancelled.
            photos.setString(QStringLiteral("Extension"), picture->extension);
            photos.setInteger(QStringLiteral("ExtraInt1"), 0);
            photos.setInteger(QStringLiteral("ExtraInt2"), 0);
            if (!wasEditing) {
                photos.post();
                posted = true;
            }
        } catch (const std::exception& error) {
            qCWarning(lcPictures) << "The imported picture could not be saved:" << error.what();
            imported = false;
        }
    }
    if (!imported && !wasEditing)
        cancelQuietly(photos);
    // The hooks run in a fixed order: loadingDone, then contactPosted for a post, then
    // letEventsThrough.
    loading.reset(); // done before the rest of the window hears of the change
    if (posted && hooks.contactPosted)
        hooks.contactPosted();
    if (hooks.letEventsThrough)
        hooks.letEventsThrough();
    return imported;
}

PictureFile PictureFileIn(QString directory, const QString& fileName)
{
    directory.replace(QLatin1String("//"), QLatin1String("/"));
    if (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return PictureFile{directory, fileName, {}, {}, {}};
}

bool PictureImport::importPictureFile(Table& photos, const QString& directory,
                                      const QString& fileName, const PrepareFunction& prepare)
{
    // Nothing is imported once the main window is closing or a stop was asked for.
    if (mainWindowClosing || stopImport)
        return false;
    return importPicture(photos, PictureFileIn(directory, fileName), prepare);
}

// The counters start again at zero, and the shown picture is emptied for a new panel.
void PictureImport::BeginImportPanel()
{
    ScannedCount = 0;
    ExistingCount = 0;
    InvalidCount = 0;
    stopImport = false;
    dbImagePhoto.picture = QImage();
}

QString PictureImport::EndImportPanel(bool summary,
                                      const std::function<QString(const QString&)>& translate)
{
    // The stop flag is cleared whether or not a summary is wanted.
    stopImport = false;
    if (!summary)
        return {};
    return ImportSummaryText(ScannedCount, ExistingCount, InvalidCount, translate);
}

bool ClearContactPicture(Table& photos, Table& namesGroups)
{
    // The names table is edited before the photos table and posted after it. Any exception cancels
    // both tables, including edits that were open before the call.
    try {
        if (!namesGroups.isEditing())
            namesGroups.edit();
        if (!photos.isEditing())
            photos.edit();
        photos.clearField(ThumbnailField);
        photos.clearField(IconField);
        photos.post();
        namesGroups.post();
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcPictures) << "The picture could not be removed:" << error.what();
        cancelQuietly(photos);
        cancelQuietly(namesGroups);
        return false;
    }
}
