# libTORVEBOMBase.so: the product, made of the folders frame, model, reader, registry
# and writer; each folder adds its own sources.
torvebom_library(TORVEBOMBase TORVEBOMBase EBOMBase)
target_link_libraries(TORVEBOMBase PUBLIC TORVEBOM::Base)
foreach(lib IN ITEMS Calyx XMLTk)
  if(TARGET TORVEBOM::${lib})
    target_link_libraries(TORVEBOMBase PUBLIC TORVEBOM::${lib})
  endif()
endforeach()
foreach(part IN ITEMS frame model reader registry writer)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${part}/CMakeLists.txt)
    add_subdirectory(${PROJECT_SOURCE_DIR}/${part} ${PROJECT_BINARY_DIR}/${part})
  endif()
endforeach()
