#pragma once

// The declaration, the generator comment and the two-line E-BOM start tag, as the
// writer's header operation produces them with this project's namespace host.
constexpr char kBenchHeaderText[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- Data generated with Calyx 2025 1.0.1 E-Bom XML Generator -->\n"
    "<E-BOM xmlns=\"http://schemas.torvebom.example/Lumen/Schema/E-Bom\"  Version=\"0.2\""
    " xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n"
    " xsi:schemaLocation=\"http://schemas.torvebom.example/Lumen/Schema/E-BOM.xsd\" >\n";
constexpr char kBenchNamespace[] = "http://schemas.torvebom.example/Lumen/Schema/E-Bom";
constexpr char kBenchSchemaInstance[] = "http://www.w3.org/2000/10/XMLSchema-instance";
constexpr char kBenchSchemaLocation[] = "http://schemas.torvebom.example/Lumen/Schema/E-BOM.xsd";
