# cmake -DROOT=<tree> [-DEXPECTED=<file>] -P LayerCheck.cmake
#
# Fails when a folder of the layered tree includes a project header from a layer that is
# not below it (or an outside library's header that belongs to another folder). Without
# EXPECTED any such include fails the run; with EXPECTED the run passes only when the
# includes found are exactly the lines of that file (how the check's own test proves it
# can fail).

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "LayerCheck: set ROOT to the tree to check")
endif()

# What each folder may include besides itself. A subsystem sees the platform, the
# border library and every subsystem before it, in the order of ARCHITECTURE.md's table.
set(layers)
macro(layer folder)
  list(APPEND layers ${folder})
  set("below_${folder}" ${ARGN})
endmacro()
layer(platform/base)
layer(platform/gfx platform/base)
layer(platform/sys platform/base)
layer(platform/net platform/base platform/sys)
layer(platform/ui platform/base platform/gfx platform/sys)
layer(platform/ui/headless platform/base platform/gfx platform/sys platform/ui)
layer(platform/ui/sdl platform/base platform/gfx platform/sys platform/ui)
# vernisk draws through platform/gfx (and the colours that stands on).
layer(vernisk platform/base platform/gfx)
set(seen platform/base platform/gfx platform/sys platform/net platform/ui vernisk)
foreach(sub core skin controls session community dialogs)
  layer(${sub} ${seen})
  list(APPEND seen ${sub})
endforeach()

# Known upward includes, "from>to" (none today).
set(exceptions)

# Outside libraries and the one folder that may include each.
set(outside "SDL2/=platform/ui/sdl" "SDL.h=platform/ui/sdl" "X11/=platform/ui/sdl" "ft2build.h=platform/gfx"
            "freetype/=platform/gfx" "fontconfig/=platform/gfx" "sodium=platform/sys")

# The layer folder holding a path (the longest folder of the table that prefixes it).
function(layer_of path out)
  set(best "")
  foreach(l ${layers})
    string(LENGTH "${l}" n)
    string(LENGTH "${best}" bn)
    if((path STREQUAL l OR path MATCHES "^${l}/") AND n GREATER bn)
      set(best ${l})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(found)
set(globs)
foreach(l ${layers})
  list(APPEND globs ${ROOT}/${l}/*.h ${ROOT}/${l}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
list(REMOVE_DUPLICATES files)
list(SORT files)
foreach(f ${files})
  get_filename_component(dir ${f} DIRECTORY)
  layer_of(${dir} from)
  file(STRINGS ${ROOT}/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line ${includes})
    if(line MATCHES "\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      get_filename_component(hdir ${header} DIRECTORY)
      if(hdir STREQUAL "")
        continue() # beside the includer
      endif()
      layer_of(${hdir} to)
      if(to STREQUAL from OR to IN_LIST below_${from} OR "${from}>${to}" IN_LIST exceptions)
        continue()
      endif()
      list(APPEND found "${f} includes ${header}")
    elseif(line MATCHES "<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      foreach(rule ${outside})
        string(REPLACE "=" ";" rule ${rule})
        list(GET rule 0 prefix)
        list(GET rule 1 owner)
        string(FIND "${header}" "${prefix}" at)
        if(at EQUAL 0 AND NOT from STREQUAL owner)
          list(APPEND found "${f} includes <${header}>, which only ${owner} may")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()

if(DEFINED EXPECTED)
  file(STRINGS ${EXPECTED} wanted)
  if(NOT found STREQUAL wanted)
    string(REPLACE ";" "\n  " f "${found}")
    string(REPLACE ";" "\n  " w "${wanted}")
    message(FATAL_ERROR "LayerCheck found:\n  ${f}\nbut expected:\n  ${w}")
  endif()
  return()
endif()
if(found)
  string(REPLACE ";" "\n  " f "${found}")
  message(FATAL_ERROR "Includes against the layers (dependencies point down; see ARCHITECTURE.md):\n  ${f}")
endif()
