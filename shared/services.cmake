# branding, field I/O, utilities, warnings
