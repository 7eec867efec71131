#pragma once

#include <memory>

class CoreBookAnnotation;

// What a row of the annotation list reports to the viewer.
class EPubScrapListTableCellDelegate {
public:
    virtual ~EPubScrapListTableCellDelegate() = default;
    // The row's own delete button.
    virtual void deleteScrapListItem(const std::shared_ptr<CoreBookAnnotation> &scrapData, int cellIdx) = 0;
    // The row's check box in edit mode, with its new state.
    virtual void checkedScrapListItem(bool checked, const std::shared_ptr<CoreBookAnnotation> &scrapData,
                                      int cellIdx) = 0;
};
