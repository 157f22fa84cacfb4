! Listing and parameter-file lines of the observed-pattern driver and the step-scan formats,
! written by gfortran with the listing's formats (the tests compare them whole).
! Regenerate in this directory: gfortran expected_listing.f90 -o /tmp/expected_listing && /tmp/expected_listing
program expected_listing
  implicit none
  integer :: u
  character(len=132) :: line1, line2
  character(len=6) :: ext

  ! An INSTR 8 pattern read through the driver: the reading line, then the two title lines.
  open(newunit=u, file='instr8_listing.out', status='replace')
  line1 = 'Two-block scan of a test sample  TSAMP 12.5'
  line2 = 'second title line'
  write(u,'(/,a,/)') ' => Reading Intensity data  =>>'
  write(u,'(a,/)') ' -> Heading of input data:'
  write(u,'(a,a)') '   -> ', line1
  write(u,'(a,a,/)') '   -> ', line2
  close(u)

  ! INSTR 13 with an extension that names no reader.
  open(newunit=u, file='instr13_listing.out', status='replace')
  ext = '.dat'
  write(u,'(/,a,/)') ' => Reading Intensity data  =>>'
  write(u,'(a)') '      Data from PANalytical formats'
  write(u,'(a,a)') '      Extension:  ', ext
  close(u)

  ! The point limit of an INSTR 0 pattern of 61 points with MaxPOINT 50 (the file name is
  ! added by the test: it lies in a scratch directory).
  open(newunit=u, file='point_limit.out', status='replace')
  write(u,'(/,a,/)') ' => Reading Intensity data  =>>'
  write(u,'(a,i5,a,/,22x,i5,a)') ' => Program can handle', 50, ' points, ', 61, ' points were input'
  close(u)

  ! Parameter records of three patterns.
  open(newunit=u, file='datt_records.rpa', status='replace')
  write(u,'(a,i8,i4,f12.2)') 'DATT ', 0, 0, 295.5
  write(u,'(a,i8,i4,f12.2)') 'DATT ', 0, 1, 0.0
  write(u,'(a,i8,i4,f12.2)') 'DATT ', 0, 2, 0.0
  close(u)
end program expected_listing
