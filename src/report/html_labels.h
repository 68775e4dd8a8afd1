// The texts of the HTML report, in Italian and in English (UTF-8): headings,
// labels, captions and the words inside the pictures. Each is a plain text,
// escaped where it is written.
#ifndef PROX_REPORT_HTML_LABELS_H_
#define PROX_REPORT_HTML_LABELS_H_

namespace prox {

struct Labels {
  const char* lang;
  const char* title;
  const char* data_file;
  const char* date_time;
  const char* method;
  const char* subjects;
  const char* subjects_read;
  const char* valid_subjects;
  const char* all_wrong;
  const char* all_right;
  const char* missing_records;
  const char* items;
  const char* items_in_file;
  const char* items_set_aside;
  const char* items_left;
  const char* reliability;
  const char* person_reliability;
  const char* person_separation;
  const char* item_reliability;
  const char* item_separation;
  const char* alpha;
  const char* no_estimate;
  const char* map_title;
  const char* map_desc;
  const char* persons_side;
  const char* items_side;
  const char* logits;
  const char* item;
  const char* item_set_aside;
  const char* extreme_score;
  const char* mean_sd;
  const char* numbers_in_table;
  const char* subjects_unit;
  const char* fit_title;
  const char* fit_desc;
  const char* difficulty;
  const char* mean_square;
  const char* infit;
  const char* outfit;
  const char* band;
  const char* fit_none;
  const char* info_title;
  const char* info_desc;
  const char* ability;
  const char* information;
  const char* sem;
  const char* persons_reference;
  const char* status_estimated;
  const char* status_not_estimated;
  const char* status_all_right;
  const char* status_all_wrong;
  const char* right;
  const char* valid;
  const char* measure;
  const char* se;
  const char* infit_msq;
  const char* infit_zstd;
  const char* outfit_msq;
  const char* outfit_zstd;
  const char* status;
  const char* misfit_note;
  const char* persons_title;
  const char* score;
  const char* count;
  const char* extreme;
  const char* extreme_low;
  const char* extreme_high;
  const char* placed;
  const char* moments_set;
  const char* mean;
  const char* sd;
  const char* minimum;
  const char* maximum;
  const char* not_drawn;
  const char* made_by;
};

// 0 Italian, 1 English; any other value is Italian, as for the run.
const Labels& LabelsFor(unsigned language);

}  // namespace prox

#endif  // PROX_REPORT_HTML_LABELS_H_
