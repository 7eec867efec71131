#pragma once

class QObject;

// A row view that a list screen or the download panel registers with a
// purchase record, so that the download queue can show the record's
// download there. Rows are widgets: rowObject() names the widget that carries
// this interface, so that a record can tell when its row is gone. The row
// operations themselves belong to the download queue's side.
class DownloadStateCell {
public:
    virtual ~DownloadStateCell() = default;
    virtual QObject *rowObject() = 0;
};
