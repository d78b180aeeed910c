# The probes of the layers and doors: a name, the library whose view it takes, the header it
# includes, and whether that must compile. Each that must fail must fail for want of that very
# header: a door that shows it, or a layer that links upward, makes it compile.
set(lv_probes
  "file_sees_its_door_and_common|lockvane_file|store/file/store.h|compiles"
  "window_sees_the_stores_doors|lockvane_ui|store/merge/file_merge.h|compiles"
  "window_sees_the_generator|lockvane_ui|generate/password_generator.h|compiles"
  "file_includes_the_window|lockvane_file|ui/texts.h|fails"
  "framework_includes_a_backend|lockvane_framework|platform/qt/qt_platform.h|fails"
  "window_includes_os_calls|lockvane_ui|os/file.h|fails"
  "window_includes_the_seam|lockvane_ui|os/seam.h|fails"
  "window_includes_the_random_bytes|lockvane_ui|os/random.h|fails"
  "window_reaches_past_the_files_door|lockvane_ui|store/file/journal.h|fails"
  "window_reaches_past_the_lists_door|lockvane_ui|store/list/load_sort.h|fails"
  "window_reaches_past_the_merges_door|lockvane_ui|store/merge/merge.h|fails"
  "list_includes_the_file|lockvane_list|store/file/store.h|fails"
  "list_includes_os_calls|lockvane_list|os/file.h|fails"
  "merge_includes_the_seam|lockvane_merge|os/seam.h|fails"
  "exchange_sees_the_merges_door|lockvane_exchange|store/merge/merge_copy.h|compiles"
  "exchange_includes_the_window|lockvane_exchange|ui/texts.h|fails"
  "exchange_includes_the_seam|lockvane_exchange|os/seam.h|fails"
  "generator_includes_os_calls|lockvane_generate|os/file.h|fails"
)

# lv_probe_fields(<entry>): name, library, header and expected from one entry of lv_probes.
macro(lv_probe_fields entry)
  string(REPLACE "|" ";" lv_fields "${entry}")
  list(GET lv_fields 0 name)
  list(GET lv_fields 1 library)
  list(GET lv_fields 2 header)
  list(GET lv_fields 3 expected)
endmacro()
