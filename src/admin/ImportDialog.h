#pragma once

#include "admin/EmployeeImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tavisko {

class Database;

// The preview of an employee file before it is imported: every row of the file with
// its line, name, outcome and the reason of an error, and a summary. "Importeren"
// writes the new and changed rows and closes the window; when the employees changed
// since the preview, it writes nothing, says so and shows the preview as they are now.
// "Annuleer" writes nothing. Borrows the connection.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(Database &db, ImportPreview preview, QWidget *parent = nullptr);

private:
    void showPreview(const ImportPreview &preview);
    void importClick();

    Database &m_db;
    ImportPreview m_preview;
    QTableWidget *m_lines;
    QLabel *m_summary;
    QPushButton *m_import;
};

} // namespace tavisko
