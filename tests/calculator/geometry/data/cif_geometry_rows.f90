! Expected CIF bond and angle rows of the connectivity listing, written with the row formats.
program cif_geometry_rows
  implicit none
  character(len=8) :: l1, l2, l3
  character(len=16) :: ang
  character(len=8) :: s1, s3
  l1 = 'Na1'; l2 = 'Cl1'
  write(*, '(a4,2x,a4,2x,f10.5,5x,a)') l1(1:4), l2(1:4), 2.0123, '  . ?'
  write(*, '(a4,2x,a4,2x,f10.5,1x,i3,a,3i1,a)') l1(1:4), l2(1:4), 2.82, 3, '_', 1+5, 0+5, -1+5, ' ?'
  write(*, '(a4,2x,a4,2x,f10.5,1x,i3,a,3i1,a)') l1(1:4), l2(1:4), 2.82, 2, '_', 5, 5, 5, ' ?'
  ! A label longer than 4 characters is written whole.
  l1 = 'O12A1'
  write(*, '(a5,2x,a4,2x,f10.5,5x,a)') l1(1:5), l2(1:4), 1.5, '  . ?'
  l1 = 'Cl1'; l2 = 'Na1'; l3 = 'Cl1'
  ang = '180.00000'
  ! Angle rows: the outer atoms' site symmetries, each left-adjusted in 8 columns, then the flag.
  s1 = '.'; s3 = '3_654'
  write(*, '(a4,2x,a4,2x,a4,2x,a12,2x,a8,a8,a)') l1(1:4), l2(1:4), l3(1:4), ang(1:12), s1, s3, '?'
  s1 = '2_555'; s3 = '?'
  write(*, '(a4,2x,a4,2x,a4,2x,a12,2x,a8,a8,a)') l1(1:4), l2(1:4), l3(1:4), ang(1:12), s1, s3, '?'
end program cif_geometry_rows
