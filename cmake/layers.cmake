# The layers, enforced by the build. Each folder's libraries see a view of the source tree that
# holds only their own folder and the folders below them (a directory of symlinks in the build
# tree), so an include of a higher layer does not compile; tintwell_check_layer_links() then
# refuses a library that links a higher layer's (whose view would bring the higher headers back).

# tintwell_layer_view(<name> <folder>...): makes ${PROJECT_BINARY_DIR}/layers/<name> with one
# symlink per folder and sets TINTWELL_LAYER_INCLUDE to it in the caller's scope.
function(tintwell_layer_view name)
  set(view ${PROJECT_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  set(TINTWELL_LAYER_INCLUDE ${view} PARENT_SCOPE)
endfunction()

# The targets a folder and its subfolders define.
function(tintwell_folder_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tintwell_folder_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tintwell_check_layer_links(<layer>...): no target of a layer links a target of a higher one.
function(tintwell_check_layer_links)
  set(rank 0)
  foreach(layer IN LISTS ARGN)
    tintwell_folder_targets(${PROJECT_SOURCE_DIR}/${layer} targets)
    foreach(target IN LISTS targets)
      set(rank_of_${target} ${rank})
      set(layer_of_${target} ${layer})
    endforeach()
    list(APPEND all_targets ${targets})
    math(EXPR rank "${rank} + 1")
  endforeach()
  foreach(target IN LISTS all_targets)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(linked IN LISTS links interface_links)
      if(DEFINED rank_of_${linked} AND rank_of_${linked} GREATER rank_of_${target})
        message(FATAL_ERROR "${target} (${layer_of_${target}}/) links ${linked}, "
                            "which belongs to the higher layer ${layer_of_${linked}}/")
      endif()
    endforeach()
  endforeach()
endfunction()
