! Expected debug-file lines of the CIF default values for the settings the test sets: one blank,
! the label in 32 characters, ": " and the value without trailing blanks, after a line of one
! blank and 60 dashes.
! gfortran debug_lines.f90 -o debug_lines && ./debug_lines
program debug_lines
  implicit none
  character(len=32) :: lab(28)
  character(len=80) :: val(28)
  integer :: k
  lab = [character(len=32) :: 'BROWSER', 'EDITOR', 'WORD', 'PDFLATEX', &
         'USER_name', 'USER_first_name', 'USER_first_address', 'USER_first_web', &
         'DEVICE_diffractometer', 'DEVICE_lab', 'DEVICE_radiation', 'DEVICE_wave', &
         'MEASUREMENT_device_type', 'MEASUREMENT_method', 'MEASUREMENT_detector', &
         'RADIATION_wavelength', 'RADIATION_type', 'RADIATION_source', 'RADIATION_monochromator', &
         'RADIATION_probe', 'COMPUTING_data_collection', 'COMPUTING_cell_refinement', &
         'COMPUTING_data_reduction', 'COMPUTING_structure_solution', 'COMPUTING_structure_refinement', &
         'COMPUTING_molecular_graphics', 'COMPUTING_publication_material', 'COMPUTING_publication_material']
  val = [character(len=80) :: 'firefox --new-window', '"/opt/my editor/ed"', '', 'pdflatex', &
         'Curie', 'Marie', 'Rue d''Ulm, Paris', 'https://example.org/~mc', &
         'APEXII', 'Lab 3', 'X_MO', '0.71073', &
         '''APEXII, Bruker-AXS''', '''CCD rotation images, thin slices''', '''CCD plate''', &
         '0.71073', 'MoK\a', '''fine-focus sealed tube''', 'graphite', 'x-ray', &
         '''Bruker APEX2 (Bruker, 2006)''', '''Bruker APEX2 (Bruker, 2006)''', '''Bruker APEX2 (Bruker, 2006)''', &
         '''SIR97 (Altomare et al., 1999)''', '''SHELXL-97 (Sheldrick, 2008)''', &
         '''ORTEP-3 (Farrugia, 1997)''', '''WinGX (Farrugia, 1999)''', '''local tables (Lab 3, 2024)''']
  open(10, file='debug_lines.txt', status='replace')
  write(10, '(1x,60a)') ('-', k = 1, 60)
  do k = 1, 28
    write(10, '(1x,3a)') lab(k), ': ', trim(val(k))
  end do
  close(10)
end program debug_lines
