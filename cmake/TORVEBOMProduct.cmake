# libTORVEBOMBase.so: the product, made of the folders frame, model, reader, registry
# and writer.
torvebom_library(TORVEBOMBase TORVEBOMBase EBOMBase)
target_link_libraries(TORVEBOMBase PUBLIC TORVEBOM::Base TORVEBOM::Calyx TORVEBOM::XMLTk)
foreach(part IN ITEMS frame model reader registry writer)
  torvebom_folder(TORVEBOMBase ${part})
endforeach()
